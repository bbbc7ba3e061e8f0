#pragma once
#include <cstdint>
#include <string>

#include "platform/BalloonBuffer.h"
#include "platform/MemorySource.h"

// A growth must leave at least this much headroom, as this process sees it: available
// memory plus what the swap this memory may use can take (IMemorySource::ReadHeadroom).
// Linux rarely refuses an allocation; it kills a process instead when memory runs out.
// Below this headroom the kernel's own reserves (min_free_kbytes, around 64 MiB on a
// 24 GiB machine) and the page cache of running programs are at risk, so the balloon
// stops here and calls the growth failed.
constexpr std::uint64_t kBalloonSafetyReserve = 128ull * 1024 * 1024;

// The balloon's bytes on Linux: address space reserved once per pass (growth never
// copies), new bytes written with zeros so the kernel must hand over real pages,
// transparent huge pages asked for, and all of it unmapped at once. While it holds
// memory the process offers itself first to the OOM killer.
class LinuxBalloonBuffer : public IBalloonBuffer {
 public:
  // hugePages off keeps the kernel to 4 KiB pages (to measure what huge pages buy).
  LinuxBalloonBuffer(IMemorySource& memory, std::string oomScoreAdjPath = "/proc/self/oom_score_adj",
                     bool hugePages = true);
  ~LinuxBalloonBuffer() override;
  LinuxBalloonBuffer(const LinuxBalloonBuffer&) = delete;
  LinuxBalloonBuffer& operator=(const LinuxBalloonBuffer&) = delete;

  void Reserve(std::uint64_t capacity) override;
  void Resize(std::uint64_t size) override;
  void Release() override;
  std::uint64_t Size() const override { return size_; }

  const unsigned char* Data() const { return data_; }
  std::uint64_t Capacity() const { return capacity_; }

 private:
  void Map(std::uint64_t capacity);
  void AdvisePages();
  void RaiseOomScore();
  void RestoreOomScore();

  IMemorySource& memory_;
  std::string oomScoreAdjPath_;
  std::string savedOomScore_;
  bool hugePages_;
  unsigned char* data_ = nullptr;
  std::uint64_t capacity_ = 0;
  std::uint64_t mapped_ = 0;
  std::uint64_t reserveHint_ = 0;
  std::uint64_t size_ = 0;
};
