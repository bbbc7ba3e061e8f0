// A balloon pass toward 2 GiB through the engine with real timers, against its floor
// measured in the same run: (ticks x 10 ms) + the fastest first touch of the same bytes.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "BestTime.h"
#include "TouchFloor.h"
#include "engine/CorvaneU.h"
#include "platform/linux/LinuxBalloonBuffer.h"
#include "platform/linux/LinuxMemorySource.h"
#include "platform/linux/WindowsDirectory.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTimerFactory.h"

namespace {

constexpr std::uint32_t kTargetMb = 2048;
constexpr int kRounds = 3;

struct PassResult {
  double seconds;
  int ticks;
  std::uint64_t bytes;  // what the pass wrote: its last step may pass the target
};

// Services are built once and shared by the rounds, while each round gets a fresh engine. BestOf
// compares only the seconds but returns the whole PassResult, so ticks and bytes belong to the
// same pass as the time.
PassResult RunPass(bool hugePages) {
  LinuxMemorySource memory;
  QtTimerFactory timers;
  QtMessagePump pump;
  EngineServices services{memory, timers, pump, [&] {
                            return std::unique_ptr<IBalloonBuffer>(std::make_unique<LinuxBalloonBuffer>(
                                memory, "/proc/self/oom_score_adj", hugePages));
                          },
                          WindowsDirectory};
  return BestOf(
      kRounds,
      [&] {
        TCorvane engine(services);
        engine.SetUnits(true);
        PassResult pass{0, 0, 0};
        TBalloon& balloon = engine.Balloon();
        auto onTick = balloon.TickTimer->OnTimer;
        // The engine's own handler is copied before it is replaced and still runs on each tick,
        // because the pass depends on it. The wrapper goes in before StartPass so that the first
        // tick is counted too.
        balloon.TickTimer->OnTimer = [&] {
          ++pass.ticks;
          onTick();
        };
        pass.seconds = TimeOf([&] {
          // The clock covers the start of the pass and the event loop until Busy clears. Waiting
          // for events lets the thread sleep between ticks instead of spinning.
          engine.StartPass(kTargetMb);
          while (balloon.Busy) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        pass.bytes = balloon.Size;
        return pass;
      },
      [](const PassResult& pass) { return pass.seconds; });
}

void Report(const char* name, bool hugePages) {
  const PassResult pass = RunPass(hugePages);
  const std::uint64_t bytes = pass.bytes;
  // The floor writes as many bytes as the fastest pass did, with the same page setting, so that
  // the ratio compares equal work.
  const double touch = TouchFloor(bytes, hugePages, kRounds);
  // For example, 20 ticks and a touch of 0.3 s give a floor of 0.5 s, and a pass of 0.6 s then
  // prints ratio 1.20.
  const double floor = pass.ticks * 0.010 + touch;
  std::printf("%-12s pass %.3f s  ticks %d  bytes %llu MiB  floor %.3f s (touch %.3f s)  ratio %.2f  fill %.2f GB/s\n",
              name, pass.seconds, pass.ticks, static_cast<unsigned long long>(bytes >> 20), floor, touch, pass.seconds / floor,
              bytes / pass.seconds / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  // A platform chosen by the caller is kept. This must come before QApplication, which picks its
  // platform plugin when it is constructed.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::printf("balloon pass toward %u MiB, best of %d\n", kTargetMb, kRounds);
  Report("huge pages", true);
  Report("small pages", false);
  return 0;
}
