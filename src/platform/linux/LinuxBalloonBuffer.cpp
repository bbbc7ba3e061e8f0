#include "platform/linux/LinuxBalloonBuffer.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/linux/WholeFile.h"

namespace {

constexpr std::uint64_t kHugePage = 2ull * 1024 * 1024;

std::uint64_t RoundUp(std::uint64_t n, std::uint64_t to) { return (n + to - 1) / to * to; }

// Keeps the zero fill: the bytes are never read, so without this the compiler
// could drop the write, and then the kernel would never hand over the pages.
void KeepWrites(void* p) { asm volatile("" : : "r"(p) : "memory"); }

}  // namespace

LinuxBalloonBuffer::LinuxBalloonBuffer(IMemorySource& memory, std::string oomScoreAdjPath,
                                       bool hugePages)
    : memory_(memory), oomScoreAdjPath_(std::move(oomScoreAdjPath)), hugePages_(hugePages) {}

void LinuxBalloonBuffer::AdvisePages() {
  ::madvise(data_, mapped_, hugePages_ ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);  // a hint only
}

LinuxBalloonBuffer::~LinuxBalloonBuffer() { Release(); }

void LinuxBalloonBuffer::Reserve(std::uint64_t capacity) { reserveHint_ = capacity; }

void LinuxBalloonBuffer::Map(std::uint64_t capacity) {
  // Reserve address space only (MAP_NORESERVE): pages are charged when touched.
  // One extra huge page lets the start be aligned for transparent huge pages.
  const std::uint64_t length = RoundUp(capacity, kHugePage) + kHugePage;
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw BalloonGrowthError(std::string("mmap: ") + std::strerror(errno));
  auto* base = static_cast<unsigned char*>(p);
  auto* aligned = reinterpret_cast<unsigned char*>(
      RoundUp(reinterpret_cast<std::uintptr_t>(base), kHugePage));
  const std::uint64_t head = static_cast<std::uint64_t>(aligned - base);
  if (head) ::munmap(base, head);
  const std::uint64_t usable = length - head;
  data_ = aligned;
  mapped_ = usable;
  AdvisePages();
  capacity_ = RoundUp(capacity, kHugePage);
}

void LinuxBalloonBuffer::Resize(std::uint64_t size) {
  if (size <= size_) {
    size_ = size;
    return;
  }
  const std::uint64_t growth = size - size_;
  const std::uint64_t headroom = memory_.ReadHeadroom();
  if (headroom < growth || headroom - growth < kBalloonSafetyReserve)
    throw SafetyReserveError("growth would leave less than the safety reserve");

  if (size > capacity_) {
    if (data_ == nullptr) {
      // Under strict overcommit a large reservation is refused; then map what is
      // asked for now and move the pages when it grows.
      try {
        Map(std::max(size, reserveHint_));
      } catch (const BalloonGrowthError&) {
        Map(size);
      }
      RaiseOomScore();
    } else {
      // Larger than announced: move the pages, never the bytes.
      const std::uint64_t newLength = RoundUp(size, kHugePage);
      void* p = ::mremap(data_, mapped_, newLength, MREMAP_MAYMOVE);
      if (p == MAP_FAILED) throw BalloonGrowthError(std::string("mremap: ") + std::strerror(errno));
      data_ = static_cast<unsigned char*>(p);
      mapped_ = newLength;
      capacity_ = newLength;
      AdvisePages();
    }
  }
  std::memset(data_ + size_, 0, growth);
  KeepWrites(data_);
  size_ = size;
}

void LinuxBalloonBuffer::Release() {
  if (data_ != nullptr) {
    ::munmap(data_, mapped_);
    RestoreOomScore();
  }
  data_ = nullptr;
  mapped_ = 0;
  capacity_ = 0;
  size_ = 0;
}

// If memory still runs out, the kernel or an OOM daemon should kill the balloon,
// never the user's programs.
void LinuxBalloonBuffer::RaiseOomScore() {
  std::istringstream in(ReadWholeFile(oomScoreAdjPath_));
  if (!(in >> savedOomScore_)) {
    savedOomScore_.clear();
    return;
  }
  std::ofstream(oomScoreAdjPath_) << "1000\n";
}

void LinuxBalloonBuffer::RestoreOomScore() {
  if (savedOomScore_.empty()) return;
  std::ofstream(oomScoreAdjPath_) << savedOomScore_ << "\n";
  savedOomScore_.clear();
}
