// Asks the system to shut down or restart as the main window does, through logind
// on the system bus, while a window repaints every 10 ms. Prints "accepted" or the
// message the window would show, then how often its timer ran and it repainted
// while the request waited.
// Usage: corvane_power_probe shutdown|reboot [win32platform [reply-time-out-ms]]
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/LogindPower.h"
#include "ui/PowerCommand.h"

namespace {

class CountingWindow : public QWidget {
 public:
  int repaints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++repaints; }
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc < 2 || (std::strcmp(argv[1], "shutdown") != 0 && std::strcmp(argv[1], "reboot") != 0)) {
    std::fputs("usage: corvane_power_probe shutdown|reboot [win32platform [reply-time-out-ms]]\n",
               stderr);
    return 2;
  }
  const PowerAction action =
      std::strcmp(argv[1], "reboot") == 0 ? PowerAction::Reboot : PowerAction::Shutdown;
  const int win32Platform = argc > 2 ? std::atoi(argv[2]) : 2;
  LogindPower power(argc > 3 ? std::atoi(argv[3]) : LogindPower::kReplyTimeoutMs);

  CountingWindow window;
  window.resize(64, 64);
  window.show();
  int ticks = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    window.update();
  });
  timer.start(10);
  QApplication::processEvents();

  std::string shown = "accepted";
  int ticksWaiting = 0, repaintsWaiting = 0;
  PowerCommandWindow seam;
  seam.StaysOnTop = [] { return false; };
  seam.SetStaysOnTop = [](bool) {};
  seam.Confirm = [](const std::string&, const std::string&) { return true; };
  seam.ShowMessage = [&](const std::string& text) { shown = text; };
  seam.EnableCommands = [&](bool enabled) {
    // Withdrawn when the request goes out, offered again once its answer is dealt with.
    if (!enabled) {
      ticksWaiting = -ticks;
      repaintsWaiting = -window.repaints;
      return;
    }
    ticksWaiting += ticks;
    repaintsWaiting += window.repaints;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  };
  PowerCommand command(power, win32Platform, seam);
  command.Request(action);
  if (command.Waiting()) app.exec();
  std::printf("%s\nwhile waiting: %d timer runs, %d repaints\n", shown.c_str(), ticksWaiting,
              repaintsWaiting);
  return 0;
}
