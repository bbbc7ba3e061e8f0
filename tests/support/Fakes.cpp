#include "support/Fakes.h"

#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"

// The counter belongs to the factory, which must therefore outlive its timers.
ManualTimer::~ManualTimer() {
  if (Enabled() && destroyedWhileEnabled) ++*destroyedWhileEnabled;
}

bool ManualTimer::Fire() {
  if (!Enabled()) return false;
  if (OnTimer) OnTimer();
  return true;
}

std::unique_ptr<TTimer> ManualTimerFactory::CreateTimer() {
  auto timer = std::make_unique<ManualTimer>();
  timer->destroyedWhileEnabled = &destroyedWhileEnabled;
  // The caller owns the timer, so this pointer dangles once the caller destroys it.
  created.push_back(timer.get());
  return timer;
}

MemoryCounters ScriptedMemorySource::Read() {
  ++reads;
  // Needs at least one reading; the last is never removed, so it repeats.
  MemoryCounters c = readings.front();
  if (readings.size() > 1) readings.pop_front();
  return c;
}

void FakeBalloonBuffer::Resize(std::uint64_t size) {
  // Recorded before the check, so refused sizes appear too, while size_ and peak keep their
  // values.
  resizes.push_back(size);
  if (size >= failAt) {
    if (failsInKernel) throw BalloonGrowthError("scripted failure");
    throw SafetyReserveError("scripted reserve");
  }
  size_ = size;
  if (size > peak) peak = size;
}

EngineServices FakeEngineWorld::Services() {
  return EngineServices{memory, timers, pump,
                        [this] {
                          auto b = std::make_unique<FakeBalloonBuffer>();
                          b->failAt = bufferFailAt;
                          b->releasedWhileHolding = &bufferReleasedWhileHolding;
                          buffer = b.get();
                          return std::unique_ptr<IBalloonBuffer>(std::move(b));
                        },
                        [this] { return windowsFolder; },
                        [this] { return profileLockFolder; },
                        processScanner,
                        [this] {
                          ++swapInRamReads;
                          return swapInRam;
                        }};
}

std::unique_ptr<IProcessScanner::Pending> FakeProcessScanner::Scan(Done done) {
  ++scans;
  auto pending = std::make_unique<Pending>();
  // Shares the flag of the Pending handed out, by which Answer and Waiting tell whether the scan
  // is still wanted.
  requests_.push_back({pending->Wanted(), std::move(done)});
  return pending;
}

bool FakeProcessScanner::Answer(std::vector<ProcessMemory> processes) {
  while (!requests_.empty()) {
    Request request = std::move(requests_.front());
    // Removed before done runs, so a callback that calls Scan again finds the queue in order.
    requests_.pop_front();
    if (!*request.wanted) continue;
    request.done(std::move(processes));
    return true;
  }
  return false;
}

int FakeProcessScanner::Waiting() const {
  int waiting = 0;
  for (const Request& request : requests_) waiting += *request.wanted ? 1 : 0;
  return waiting;
}

ManualTimer& TickTimerOf(const TCorvane& engine) {
  // Throws std::bad_cast if the timer is not a ManualTimer.
  return dynamic_cast<ManualTimer&>(*engine.Balloon().TickTimer);
}
