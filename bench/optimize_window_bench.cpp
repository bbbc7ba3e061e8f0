// An optimization toward about 2 GiB started from the main window, against the same
// pass started directly on the engine (as the command line does) and the first-touch
// floor of the same bytes, all in this run. Also the window's responsiveness while the
// balloon grows: the longest gap between two runs of a 1 ms timer.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "BestTime.h"
#include "TouchFloor.h"
#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/RealWindowServices.h"
#include "ui/AppIcon.h"
#include "ui/frmMainU.h"

namespace {

constexpr int kRounds = 3;

struct Run {
  double passSeconds = 1e9;   // click to the balloon's release
  double maxGapMs = 0;        // longest wait of the 1 ms timer during the pass
  int ticks = 0;
  std::uint64_t bytes = 0;
};

// Counts the balloon's growth steps of the pass that starts next.
void CountTicks(TBalloon& balloon, int& ticks) {
  auto onTick = balloon.TickTimer->OnTimer;
  balloon.TickTimer->OnTimer = [&ticks, onTick] {
    ++ticks;
    onTick();
  };
}

double PassSeconds(const Run& run) { return run.passSeconds; }

Run FromWindow(RealEngineServices& engine, RealWindowServices& world) {
  return BestOf(kRounds, [&] {
    TfrmMainCorvane window(engine.Services(), world.Services());
    window.show();
    QCoreApplication::processEvents();
    TBalloon& balloon = window.Engine()->Balloon();
    Run run;
    CountTicks(balloon, run.ticks);
    QElapsedTimer gap;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (balloon.Busy) run.maxGapMs = std::max(run.maxGapMs, gap.nsecsElapsed() / 1e6);
      gap.restart();
    });
    probe.start();
    gap.start();
    run.passSeconds = TimeOf([&] {
      window.Form().bitOptimize->click();
      while (balloon.Busy) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    run.bytes = balloon.Size;
    probe.stop();
    window.Form().btCancel->click();
    while (window.Optimization()->OptimTimer().Enabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return run;
  }, PassSeconds);
}

Run FromEngine(RealEngineServices& services, std::uint32_t targetMb) {
  return BestOf(kRounds, [&] {
    TCorvane engine(services.Services());
    engine.SetUnits(true);
    TBalloon& balloon = engine.Balloon();
    Run run;
    CountTicks(balloon, run.ticks);
    run.passSeconds = TimeOf([&] {
      engine.StartPass(targetMb);
      while (balloon.Busy) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    run.bytes = balloon.Size;
    return run;
  }, PassSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setWindowIcon(CorvaneIcon());
  RealEngineServices engineServices;
  QtHelpViewer help;
  RealWindowServices world(help);

  // The share of this machine's memory closest to 2 GiB, one pass.
  std::uint32_t totalMb;
  {
    TCorvane probe(engineServices.Services());
    probe.SetUnits(true);
    probe.ReadStatus(false);
    totalMb = probe.TotalPhysMb;
  }
  const int percent = std::max(1, static_cast<int>((2048.0 * 100 / totalMb) + 0.5));
  QTemporaryDir dir;
  if (!dir.isValid() || ::chdir(dir.path().toLocal8Bit().constData()) != 0) return 1;
  std::ofstream(dir.filePath(QStringLiteral("corvane.ini")).toStdString())
      << "[optimization]\nMaximum=No\nForce=No\nTo_Free=" << percent << "\n";
  const std::uint32_t targetMb = static_cast<std::uint32_t>(totalMb * (percent / 100.0) + 0.5);

  const Run window = FromWindow(engineServices, world);
  const Run engine = FromEngine(engineServices, targetMb);
  const double touch = TouchFloor(window.bytes, true, kRounds);
  const double floor = window.ticks * 0.010 + touch;
  std::printf("optimization toward %u MiB (%d %% of %u MiB), best of %d\n", targetMb, percent,
              totalMb, kRounds);
  std::printf("window     pass %.3f s  ticks %d  %llu MiB  ratio to floor %.2f  longest gap %.1f ms\n",
              window.passSeconds, window.ticks, static_cast<unsigned long long>(window.bytes >> 20),
              window.passSeconds / floor, window.maxGapMs);
  std::printf("engine     pass %.3f s  ticks %d  %llu MiB  ratio to floor %.2f\n", engine.passSeconds,
              engine.ticks, static_cast<unsigned long long>(engine.bytes >> 20), engine.passSeconds / floor);
  std::printf("floor      %.3f s (%d ticks x 10 ms + first touch %.3f s)\n", floor, window.ticks, touch);
  return 0;
}
