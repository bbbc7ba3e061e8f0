#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/BalloonBuffer.h"
#include "platform/EngineServices.h"
#include "platform/MemorySource.h"
#include "platform/MessagePump.h"
#include "platform/ProgressBar.h"
#include "platform/Timer.h"
#include "platform/TimerFactory.h"

// A timer that fires only when a test says so, and only while enabled.
class ManualTimer : public TTimer {
 public:
  ~ManualTimer() override;
  // Fires once if enabled; returns whether it fired.
  bool Fire();
  int starts = 0;
  int stops = 0;
  int* destroyedWhileEnabled = nullptr;

 protected:
  void Start() override { ++starts; }
  void Stop() override { ++stops; }
};

class ManualTimerFactory : public ITimerFactory {
 public:
  std::unique_ptr<TTimer> CreateTimer() override;
  std::vector<ManualTimer*> created;  // owned by whoever asked for them
  int destroyedWhileEnabled = 0;
};

// Hands out scripted readings; the last one repeats.
class ScriptedMemorySource : public IMemorySource {
 public:
  ScriptedMemorySource() = default;
  explicit ScriptedMemorySource(MemoryCounters c) { readings.push_back(c); }
  MemoryCounters Read() override;
  std::optional<double> ReadPressure() override {
    ++pressureReads;
    return pressure;
  }
  std::deque<MemoryCounters> readings;
  int reads = 0;
  std::optional<double> pressure;  // none: the system keeps no pressure figure
  int pressureReads = 0;
};

// Runs a hook in place of pending window events.
class FakePump : public IMessagePump {
 public:
  void ProcessMessages() override {
    ++calls;
    if (hook) hook();
  }
  std::function<void()> hook;
  int calls = 0;
};

class FakeProgressBar : public IProgressBar {
 public:
  void SetMin(int v) override { min = v; }
  void SetMax(int v) override { max = v; }
  void SetPosition(int v) override {
    position = v;
    positions.push_back(v);
  }
  void Invalidate() override { ++invalidates; }
  int min = 0, max = 100, position = 0, invalidates = 0;
  std::vector<int> positions;
};

// Records sizes instead of holding bytes; a growth to or past failAt throws, as the
// safety reserve refuses it unless failsInKernel says the system refused it.
class FakeBalloonBuffer : public IBalloonBuffer {
 public:
  void Reserve(std::uint64_t capacity) override { reserved = capacity; }
  void Resize(std::uint64_t size) override;
  void Release() override {
    if (size_ != 0 && releasedWhileHolding) ++*releasedWhileHolding;
    size_ = 0;
    ++releases;
  }
  std::uint64_t Size() const override { return size_; }

  std::uint64_t failAt = UINT64_MAX;
  bool failsInKernel = false;
  std::uint64_t reserved = 0;
  std::uint64_t peak = 0;
  int releases = 0;
  int* releasedWhileHolding = nullptr;
  std::vector<std::uint64_t> resizes;

 private:
  std::uint64_t size_ = 0;
};

// Scans of the processes that are answered when a test says so, as a worker thread
// answers: later, from the event loop, never within Scan.
class FakeProcessScanner : public IProcessScanner {
 public:
  std::unique_ptr<Pending> Scan(Done done) override;
  // Answers the oldest scan that is still wanted; false when none is.
  bool Answer(std::vector<ProcessMemory> processes);
  // The scans asked for that are still wanted.
  int Waiting() const;
  int scans = 0;  // asked for, in all

 private:
  struct Request {
    std::shared_ptr<const bool> wanted;
    Done done;
  };
  std::deque<Request> requests_;
};

// An engine's world made of fakes, with handles to each.
struct FakeEngineWorld {
  ScriptedMemorySource memory;
  ManualTimerFactory timers;
  FakePump pump;
  FakeBalloonBuffer* buffer = nullptr;  // owned by the balloon once the engine exists
  std::uint64_t bufferFailAt = UINT64_MAX;
  int bufferReleasedWhileHolding = 0;
  std::string profileLockFolder;  // none: profile writes take no lock
  std::string windowsFolder;      // where the engine keeps system.ini
  // None: programs are not named.
  IProcessScanner* processScanner = nullptr;
  SwapInRam swapInRam;
  int swapInRamReads = 0;

  EngineServices Services();
};

class TCorvane;
// The growth timer of the engine's balloon, made by a ManualTimerFactory.
ManualTimer& TickTimerOf(const TCorvane& engine);

constexpr std::uint64_t MiB = 1048576;
