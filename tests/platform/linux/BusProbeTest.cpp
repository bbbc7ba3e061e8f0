#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/BusProbe.h"
#include "support/ListeningSocket.h"
#include "support/TempFiles.h"

namespace {

// What a stand-in daemon does with each connection it takes.
enum class Daemon { Answers, HangsUp, Stopped };

// A stand-in bus daemon at a path, served from the event loop.
class StandInDaemon {
 public:
  StandInDaemon(const std::string& path, Daemon behaviour) : socket_(path) {
    if (behaviour == Daemon::Stopped) return;  // the kernel's queue takes connections alone
    notifier_ = std::make_unique<QSocketNotifier>(socket_.Fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, behaviour] {
      const int client = ::accept4(socket_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) return;
      if (behaviour == Daemon::Answers) {
        static constexpr char kReply[] = "REJECTED EXTERNAL\r\n";
        ASSERT_EQ(::send(client, kReply, sizeof kReply - 1, MSG_NOSIGNAL),
                  static_cast<ssize_t>(sizeof kReply - 1));
      }
      ::close(client);
    });
  }
  bool Listening() const { return socket_.Listening(); }

 private:
  ListeningSocket socket_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Runs the event loop until the probe has reported, for at most a few seconds.
std::optional<bool> Probe(const std::string& address, QObject& context) {
  std::optional<bool> result;
  int reports = 0;
  StartBusProbe(address, 300, context, [&](bool answered) {
    result = answered;
    ++reports;
  });
  EXPECT_FALSE(result) << "reported before the event loop ran";
  const QDeadlineTimer deadline(5000);
  while (!result && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Once only: a late time-out after the answer must not report again.
  const QDeadlineTimer settle(500);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_LE(reports, 1);
  return result;
}

TEST(BusProbe, TellsADaemonThatAnswersFromOneThatDoesNot) {
  const struct {
    const char* name;
    std::optional<Daemon> first, second;
    bool answered;
  } cases[] = {
      {"answers", Daemon::Answers, std::nullopt, true},
      {"stopped: takes the connection, says nothing", Daemon::Stopped, std::nullopt, false},
      {"hangs up", Daemon::HangsUp, std::nullopt, false},
      {"no socket at the path", std::nullopt, std::nullopt, false},
      {"first socket gone, second answers", std::nullopt, Daemon::Answers, true},
      {"the first that takes the connection decides", Daemon::Stopped, Daemon::Answers, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::unique_ptr<StandInDaemon> first, second;
    if (c.first) first = std::make_unique<StandInDaemon>(dir.File("first"), *c.first);
    if (c.second) second = std::make_unique<StandInDaemon>(dir.File("second"), *c.second);
    ASSERT_TRUE(!first || first->Listening());
    ASSERT_TRUE(!second || second->Listening());
    QObject context;
    EXPECT_EQ(Probe("unix:path=" + dir.File("first") + ";unix:path=" + dir.File("second"), context),
              c.answered);
  }
}

// An address without a Unix socket cannot be checked ahead: the connection is left
// to try it.
TEST(BusProbe, AnAddressWithoutUnixSocketsIsLeftToTheConnection) {
  QObject context;
  EXPECT_EQ(Probe("tcp:host=localhost,port=1", context), true);
}

TEST(BusProbe, GoesWithItsContextWithoutReporting) {
  TempDir dir;
  StandInDaemon daemon(dir.File("bus"), Daemon::Stopped);
  ASSERT_TRUE(daemon.Listening());
  bool reported = false;
  auto context = std::make_unique<QObject>();
  StartBusProbe("unix:path=" + dir.File("bus"), 100, *context, [&](bool) { reported = true; });
  QCoreApplication::processEvents();
  context.reset();
  const QDeadlineTimer deadline(400);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(reported);
}

}  // namespace
