// The main window's event gap while a shutdown request waits on a logind that answers
// after 3 s: the longest gap between two runs of a 1 ms timer from the click to the
// answer, against the longest gap over as long a time with no request, same run.
// A private bus stands in for the system bus; this program, started again with
// --late-logind, stands in for logind on it.
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "BestTime.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/RealEngineServices.h"
#include "platform/qt/RealWindowServices.h"
#include "ui/frmConfirmU.h"
#include "ui/frmMainU.h"

namespace {

constexpr int kRounds = 3;
constexpr int kAnswerMs = 3000;
const QString kLogindName = QStringLiteral("org.freedesktop.login1");

// Logind's manager, answering every call kAnswerMs late.
class LateLogind : public QDBusVirtualObject {
 public:
  explicit LateLogind(QDBusConnection bus) : bus_(std::move(bus)) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    message.setDelayedReply(true);
    QTimer::singleShot(kAnswerMs, this,
                       [this, reply = message.createReply()] { bus_.send(reply); });
    return true;
  }

 private:
  QDBusConnection bus_;
};

int ServeLateLogind(const char* address) {
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), "logind");
  LateLogind logind(bus);
  if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind) ||
      !bus.registerService(kLogindName)) {
    std::fprintf(stderr, "the logind stand-in could not take its name\n");
    return 1;
  }
  return QCoreApplication::exec();
}

void End(QProcess& process) {
  process.terminate();
  if (!process.waitForFinished(3000)) process.kill();
  process.waitForFinished();
}

// Answers every dialog with OK, as the user who confirms the shutdown.
class AnswerOk : public IModalRunner {
 public:
  int Run(QDialog&) override { return TfrmConfirm::mrOk; }
};

struct Wait {
  double longestGapMs;  // from the click to the answer
  double seconds;       // how long the request waited
};

// Runs the event loop until `done` holds; returns the longest gap between two runs of
// a 1 ms timer meanwhile, `start` included.
template <typename Start, typename Done>
double LongestGapMs(Start start, Done done) {
  double longest = 0;
  QElapsedTimer gap;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  tick.start();
  gap.start();
  start();
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return longest;
}

// The longest gap over kAnswerMs with no request.
double QuietGapMs() {
  QElapsedTimer clock;
  clock.start();
  return LongestGapMs([] {}, [&] { return clock.elapsed() >= kAnswerMs; });
}

Wait ShutdownWait(TfrmMainCorvane& window) {
  Wait wait{};
  wait.seconds = TimeOf([&] {
    wait.longestGapMs = LongestGapMs([&] { window.Form().mniShutdown->trigger(); },
                                     [&] { return window.Form().mniShutdown->isEnabled(); });
  });
  return wait;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--late-logind") == 0) {
    QCoreApplication app(argc, argv);
    return ServeLateLogind(argv[2]);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  if (!bus.waitForReadyRead(10000)) {
    std::fprintf(stderr, "dbus-daemon did not start\n");
    return 1;
  }
  const QByteArray address = bus.readLine().trimmed();
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.constData(), 1);
  QProcess logind;
  logind.setProcessChannelMode(QProcess::ForwardedChannels);
  logind.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--late-logind"), QString::fromUtf8(address)});
  QDBusConnection watcher = QDBusConnection::connectToBus(QString::fromUtf8(address), "bench");
  QElapsedTimer startup;
  startup.start();
  while (!watcher.interface()->isServiceRegistered(kLogindName).value()) {
    if (startup.elapsed() > 10000) {
      std::fprintf(stderr, "the logind stand-in did not appear\n");
      return 1;
    }
    QThread::msleep(20);
  }

  // The window reads and writes its settings in the current folder.
  QTemporaryDir dir;
  if (!dir.isValid() || ::chdir(dir.path().toLocal8Bit().constData()) != 0) return 1;
  setenv("CORVANE_WINDIR", dir.path().toLocal8Bit().constData(), 1);
  RealEngineServices engine;
  QtHelpViewer help;
  RealWindowServices real(help);
  const WindowServices realWorld = real.Services();
  AnswerOk answerOk;
  const WindowServices world{realWorld.Clipboard, realWorld.Urls,     realWorld.Help,
                             realWorld.Power,     answerOk,           realWorld.Clock,
                             realWorld.Notifier,  realWorld.MemoryMonitor, realWorld.PositionKnown,
                             realWorld.ProgramFile, realWorld.SettingsFolder};
  TfrmMainCorvane window(engine.Services(), world);
  window.show();
  QCoreApplication::processEvents();

  const double quietMs = BestOf(kRounds, QuietGapMs, [](double ms) { return ms; });
  const Wait wait = BestOf(kRounds, [&] { return ShutdownWait(window); },
                           [](const Wait& w) { return w.longestGapMs; });
  std::printf("longest event gap, best of %d: %.2f ms while a shutdown request waited %.2f s on "
              "logind; %.2f ms over %d ms with no request; waiting / quiet = %.2fx (goal: about 1x)\n",
              kRounds, wait.longestGapMs, wait.seconds, quietMs, kAnswerMs, wait.longestGapMs / quietMs);
  End(logind);
  End(bus);
  return 0;
}
