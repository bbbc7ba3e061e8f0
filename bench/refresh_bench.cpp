// One refresh of the main window (snapshot with history sample, three gauges, labels,
// title, tray hint) against the bare read of /proc/meminfo, in CPU time, same run.
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BestTime.h"
#include "platform/linux/WholeFile.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/RealWindowServices.h"
#include "ui/frmMainU.h"

namespace {

constexpr int kRounds = 7;
constexpr int kPerRound = 400;

// Fastest round, in CPU microseconds per operation.
double CpuMicrosPerOp(const std::function<void()>& op) {
  return BestTime<ProcessCpuClock>(kRounds, [&] {
           for (int i = 0; i < kPerRound; ++i) op();
         }) * 1e6 / kPerRound;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  // The window reads and writes its settings in the current folder.
  QTemporaryDir dir;
  if (!dir.isValid() || ::chdir(dir.path().toLocal8Bit().constData()) != 0) return 1;
  setenv("CORVANE_WINDIR", dir.path().toLocal8Bit().constData(), 1);

  std::size_t sink = 0;
  const double bare = CpuMicrosPerOp([&] { sink += ReadWholeFile("/proc/meminfo").size(); });

  RealEngineServices services;
  QtHelpViewer help;
  RealWindowServices world(help);
  TfrmMainCorvane window(services.Services(), world.Services());
  window.show();
  QApplication::processEvents();
  const double refresh = CpuMicrosPerOp([&] {
    window.tmrRefreshTimer(&window);
    // The gauges' and the graph's repaints belong to the refresh.
    QApplication::processEvents();
  });

  std::printf("bare /proc/meminfo read %.1f us CPU; one refresh %.1f us CPU; "
              "refresh / read = %.2fx (goal: at most 10x)\n",
              bare, refresh, refresh / bare);
  return sink == 0 ? 1 : 0;
}
