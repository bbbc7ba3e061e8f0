#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/BusProbe.h"
#include "support/ListeningSocket.h"
#include "support/PrivateBus.h"
#include "support/SocketServer.h"
#include "support/TempFiles.h"

namespace {

// One endpoint written as "unix path", "unix @abstract", "unusable" or "other".
std::string Show(const BusEndpoint& e) {
  if (e.kind == BusEndpoint::Kind::Other) return "other";
  if (e.kind == BusEndpoint::Kind::Unusable) return "unusable";
  return e.socket.abstract ? "unix @" + e.socket.name : "unix " + e.socket.name;
}
std::vector<std::string> Show(const std::vector<BusEndpoint>& endpoints) {
  std::vector<std::string> shown;
  for (const BusEndpoint& e : endpoints) shown.push_back(Show(e));
  return shown;
}

// Addresses as dbus-daemon prints them and as systemd, Debian and users write them.
TEST(ParseBusAddress, UnixSocketsInOrderEverythingElseOther) {
  const struct {
    const char* address;
    std::vector<std::string> endpoints;
  } cases[] = {
      {"unix:path=/run/dbus/system_bus_socket", {"unix /run/dbus/system_bus_socket"}},
      {"unix:abstract=/tmp/dbus-Xa1B2c3,guid=0123456789abcdef0123456789abcdef",
       {"unix @/tmp/dbus-Xa1B2c3"}},
      {"unix:path=/run/user/1000/bus;tcp:host=localhost,port=4711",
       {"unix /run/user/1000/bus", "other"}},
      {"tcp:host=localhost,port=4711;unix:path=/b", {"other", "unix /b"}},
      {"unix:path=/tmp/with%20blank%2c%3bcomma", {"unix /tmp/with blank,;comma"}},
      {"unix:path=/a;;unix:path=/b;", {"unix /a", "unix /b"}},
      {"unix:guid=abc,path=/after-guid", {"unix /after-guid"}},
      // Entries libdbus skips for the next one: listening-only keys, impossible
      // sockets, transports it does not know.
      {"unix:tmpdir=/tmp", {"unusable"}},
      {"unix:runtime=yes;unix:path=/b", {"unusable", "unix /b"}},
      {"unix:path=/a,abstract=/b", {"unusable"}},
      {"unix:path=", {"unusable"}},
      {"corvane-silent-bus:", {"unusable"}},
      {"nosuch:path=/a;unix:path=/b", {"unusable", "unix /b"}},
      // Transports libdbus would try that the probe does not speak.
      {"autolaunch:", {"other"}},
      {"unixexec:path=/usr/bin/ssh", {"other"}},
      // Malformed: libdbus refuses the whole address at once, nothing to wait on.
      {"unix:path=/bad%2", {}},
      {"unix:path=/bad%zz;unix:path=/b", {}},
      {"unix:path=/a;unix", {}},
      {"unix:path", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(ParseBusAddress(c.address)), c.endpoints) << c.address;
}

TEST(BusEndpoints, FromTheEnvironmentAsLibdbusFindsThem) {
  TempDir runtime;
  ListeningSocket bus(runtime.File("bus"));
  ASSERT_TRUE(bus.Listening());
  TempDir empty;
  const struct {
    const char* name;
    std::optional<std::string> session, system, xdgRuntime;
    std::vector<std::string> sessionEndpoints, systemEndpoints;
  } cases[] = {
      {"named", "unix:path=/s", "unix:path=/y", runtime.Path(), {"unix /s"}, {"unix /y"}},
      {"the runtime folder's bus socket", {}, {}, runtime.Path(), {"unix " + runtime.File("bus")},
       {"unix /var/run/dbus/system_bus_socket"}},
      {"empty counts as unset", "", "", runtime.Path(), {"unix " + runtime.File("bus")},
       {"unix /var/run/dbus/system_bus_socket"}},
      {"no session bus anywhere", {}, {}, empty.Path(), {}, {"unix /var/run/dbus/system_bus_socket"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", c.session);
    const ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", c.system);
    const ScopedEnv xdg("XDG_RUNTIME_DIR", c.xdgRuntime);
    EXPECT_EQ(Show(SessionBusEndpoints()), c.sessionEndpoints);
    EXPECT_EQ(Show(SystemBusEndpoints()), c.systemEndpoints);
  }
}

// A bus daemon's answers as dbus-daemon 1.14 sends them to a new client: the return of
// Hello (the unique name ":1.0"), then the NameAcquired signal.
const std::string kGuid = "OK 81db343c3faae457d4e0d3166b251534\r\n";
std::string HelloAnswer() {
  return ReadFileBytes(std::string(CORVANE_FIXTURES) + "/dbus/hello-answer.bin");
}
constexpr std::size_t kHelloReturnSize = 89;  // the rest is the signal

BusEndpoint At(const UnixAddress& address) { return {BusEndpoint::Kind::Unix, address}; }

// The probe's verdict as libdbus's users see it: "usable", "missing", "interrupted", or
// "unusable: " and why.
std::string Show(const BusVerdict& verdict) {
  switch (verdict.kind) {
    case BusVerdict::Kind::Usable: return "usable";
    case BusVerdict::Kind::Missing: return "missing";
    case BusVerdict::Kind::Interrupted: return "interrupted";
    case BusVerdict::Kind::Unusable: return "unusable: " + verdict.why;
  }
  return "?";
}

// StartBusProbe's verdict, with the event loop run until it came (a few seconds at most).
std::string ProbeFromTheEventLoop(const std::vector<BusEndpoint>& endpoints) {
  QObject context;
  std::optional<BusVerdict> verdict;
  int reports = 0;
  StartBusProbe(endpoints, 300, context, [&](const BusVerdict& answer) {
    verdict = answer;
    ++reports;
  });
  EXPECT_FALSE(verdict) << "reported before the event loop ran";
  const QDeadlineTimer deadline(5000);
  while (!verdict && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Once only: the time-out after an answer must not report again.
  const QDeadlineTimer settle(400);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_LE(reports, 1);
  return verdict ? Show(*verdict) : "no verdict";
}

std::string ProbeBlocking(const std::vector<BusEndpoint>& endpoints) {
  const std::vector<BusVerdict> verdicts = ProbeBuses({endpoints}, 300, -1);
  return verdicts.size() == 1 ? Show(verdicts[0]) : "not one verdict";
}

// Only a daemon that lets the client all the way in is usable: one that stops anywhere
// on the way, or answers what libdbus cannot use, is not; with nothing listening
// libdbus fails at once by itself.
TEST(BusProbe, UsableOnlyOnceHelloIsAnswered) {
  TempDir dir;
  const std::string answer = HelloAnswer();
  ASSERT_EQ(answer.size(), 258u);
  std::string refusedHello = answer.substr(0, kHelloReturnSize);
  refusedHello[1] = '\3';  // an error in place of the method return
  const struct {
    const char* name;
    SocketServer::Reply reply;
    std::string bytes;
    std::string verdict;
  } daemons[] = {
      {"good", SocketServer::Reply::Bytes, kGuid + answer, "usable"},
      {"a signal before the answer", SocketServer::Reply::Bytes,
       kGuid + answer.substr(kHelloReturnSize) + answer.substr(0, kHelloReturnSize), "usable"},
      {"silent", SocketServer::Reply::Hold, "", "unusable: did not answer the login within 300 ms"},
      {"half a line", SocketServer::Reply::Bytes, "OK 81db343c3f",
       "unusable: did not answer the login within 300 ms"},
      {"junk", SocketServer::Reply::Bytes, "HTTP/1.1 400 Bad Request\r\n\r\n",
       "unusable: sent something that is not D-Bus"},
      {"rejects", SocketServer::Reply::Bytes, "REJECTED EXTERNAL\r\n", "unusable: refused the login"},
      {"silent after the login", SocketServer::Reply::Bytes, kGuid,
       "unusable: did not answer Hello within 300 ms"},
      {"half an answer to Hello", SocketServer::Reply::Bytes, kGuid + answer.substr(0, 60),
       "unusable: did not answer Hello within 300 ms"},
      {"refuses Hello", SocketServer::Reply::Bytes, kGuid + refusedHello, "unusable: refused Hello"},
      {"junk after the login", SocketServer::Reply::Bytes, kGuid + "HTTP/1.1 400 Bad Request\r\n\r\n",
       "unusable: sent something that is not D-Bus"},
      {"closes", SocketServer::Reply::Close, "", "unusable: closed the connection"},
  };
  for (const auto& d : daemons) {
    SCOPED_TRACE(d.name);
    const UnixAddress address{dir.File(d.name), false};
    SocketServer daemon(address, d.reply, d.bytes);
    ASSERT_TRUE(daemon.Listening());
    EXPECT_EQ(ProbeBlocking({At(address)}), d.verdict);
    EXPECT_EQ(ProbeFromTheEventLoop({At(address)}), d.verdict);
    if (d.reply == SocketServer::Reply::Bytes) {
      // The login libdbus sends: EXTERNAL with the user id in hexadecimal ASCII.
      std::string uid;
      for (const char c : std::to_string(::geteuid())) uid += QByteArray(1, c).toHex().toStdString();
      EXPECT_EQ(daemon.Received(), std::string("\0AUTH EXTERNAL ", 15) + uid + "\r\n");
    }
  }
}

// The entries in libdbus's order: it goes on past one it cannot connect to, and uses
// the first that takes the connection, whatever that one then does.
TEST(BusProbe, TheFirstEntryThatTakesTheConnectionDecides) {
  TempDir dir;
  const UnixAddress good{dir.File("good"), false};
  const UnixAddress stopped{dir.Path() + "/stopped", true};
  const UnixAddress loginOnly{dir.File("login-only"), false};
  SocketServer goodDaemon(good, SocketServer::Reply::Bytes, kGuid + HelloAnswer());
  SocketServer stoppedDaemon(stopped, SocketServer::Reply::Hold);
  SocketServer loginOnlyDaemon(loginOnly, SocketServer::Reply::Bytes, kGuid);
  ASSERT_TRUE(goodDaemon.Listening() && stoppedDaemon.Listening() && loginOnlyDaemon.Listening());
  const BusEndpoint missing = At({dir.File("missing"), false});
  const BusEndpoint tooLong = At({std::string(200, 'x'), false});
  const BusEndpoint unusable{BusEndpoint::Kind::Unusable, {}};
  const BusEndpoint other{BusEndpoint::Kind::Other, {}};
  const struct {
    const char* name;
    std::vector<BusEndpoint> endpoints;
    std::string verdict;
  } cases[] = {
      {"nothing listens", {missing}, "missing"},
      {"nothing named", {}, "missing"},
      {"only entries libdbus skips", {unusable, tooLong}, "missing"},
      {"a missing socket, then a daemon silent after the login", {missing, At(loginOnly)},
       "unusable: did not answer Hello within 300 ms"},
      {"an unusable entry, then a stopped daemon", {unusable, tooLong, At(stopped)},
       "unusable: did not answer the login within 300 ms"},
      {"a missing socket, then a good daemon", {missing, At(good)}, "usable"},
      {"a good daemon before a stopped one", {At(good), At(stopped)}, "usable"},
      {"a stopped daemon before a good one", {At(stopped), At(good)},
       "unusable: did not answer the login within 300 ms"},
      {"a transport only libdbus can try", {other, At(stopped)}, "usable"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProbeBlocking(c.endpoints), c.verdict) << c.name;
    EXPECT_EQ(ProbeFromTheEventLoop(c.endpoints), c.verdict) << c.name << ", from the event loop";
  }
}

// The marshalled login and Hello as a real dbus-daemon takes them.
TEST(BusProbe, ARealDaemonLetsItIn) {
  PrivateBus bus;
  if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon can be started here";
  const std::vector<BusEndpoint> endpoints = ParseBusAddress(bus.Address().toStdString());
  EXPECT_EQ(ProbeBlocking(endpoints), "usable");
  EXPECT_EQ(ProbeFromTheEventLoop(endpoints), "usable");
  bus.Stop();
  EXPECT_EQ(ProbeBlocking(endpoints), "unusable: did not answer the login within 300 ms");
}

// Several buses are probed together, each with its own verdict; a signal (a byte in
// the wake-up pipe) ends the wait at once, long before the time-out, and stays there
// for the program to take.
TEST(ProbeBuses, TogetherAndWokenByASignal) {
  TempDir dir;
  const UnixAddress good{dir.File("good"), false};
  const UnixAddress stopped{dir.File("stopped"), false};
  SocketServer goodDaemon(good, SocketServer::Reply::Bytes, kGuid + HelloAnswer());
  SocketServer stoppedDaemon(stopped, SocketServer::Reply::Hold);
  ASSERT_TRUE(goodDaemon.Listening() && stoppedDaemon.Listening());
  std::vector<std::string> shown;
  for (const BusVerdict& v : ProbeBuses({{At(stopped)}, {At(good)}, {}}, 300, -1))
    shown.push_back(Show(v));
  EXPECT_EQ(shown, (std::vector<std::string>{"unusable: did not answer the login within 300 ms",
                                             "usable", "missing"}));

  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  std::thread signal([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(wake[1], "x", 1), 1);
  });
  // A time-out far longer than the test's: only the pipe can end this wait early.
  const std::vector<BusVerdict> verdicts =
      ProbeBuses({{At(good)}, {At(stopped)}}, 600000, wake[0]);
  signal.join();
  shown.clear();
  for (const BusVerdict& v : verdicts) shown.push_back(Show(v));
  EXPECT_EQ(shown, (std::vector<std::string>{"usable", "interrupted"}));
  pollfd left{wake[0], POLLIN, 0};
  EXPECT_EQ(::poll(&left, 1, 0), 1) << "the signal's byte was taken";
  ::close(wake[0]);
  ::close(wake[1]);
}

// Each bus asked is probed and, when unusable, replaced by an address that fails at
// once, with a line that says why; a bus not asked is not even connected to.
TEST(LeaveOutUnusableBuses, OnlyTheBusesAskedAndOnlyUnusableOnes) {
  const std::string good = kGuid + HelloAnswer(), refusing = "REJECTED EXTERNAL\r\n";
  const struct {
    bool session, system;
    std::string sessionDaemon, systemDaemon;
    bool sessionLeftOut, systemLeftOut;
    std::string said;
  } cases[] = {
      {true, true, refusing, good, true, false,
       "corvane: the session bus refused the login; running without it.\n"},
      {true, true, good, refusing, false, true,
       "corvane: the system bus refused the login; running without it.\n"},
      {true, true, good, good, false, false, ""},
      {false, true, refusing, good, false, false, ""},
      {true, false, good, refusing, false, false, ""},
      {false, false, refusing, refusing, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.session ? "session " : "") + (c.system ? "system " : "") + "asked");
    TempDir dir;
    SocketServer sessionDaemon({dir.File("session"), false}, SocketServer::Reply::Bytes, c.sessionDaemon);
    SocketServer systemDaemon({dir.File("system"), false}, SocketServer::Reply::Bytes, c.systemDaemon);
    ASSERT_TRUE(sessionDaemon.Listening() && systemDaemon.Listening());
    const std::string sessionAddress = "unix:path=" + dir.File("session");
    const std::string systemAddress = "unix:path=" + dir.File("system");
    const ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", sessionAddress);
    const ScopedEnv system("DBUS_SYSTEM_BUS_ADDRESS", systemAddress);
    testing::internal::CaptureStderr();
    LeaveOutUnusableBuses(c.session, c.system, -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
              c.sessionLeftOut ? "corvane-silent-bus:" : sessionAddress);
    EXPECT_EQ(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"),
              c.systemLeftOut ? "corvane-silent-bus:" : systemAddress);
    // The daemon of a bus that was asked heard a login; one that was not, nothing.
    EXPECT_EQ(sessionDaemon.Received().empty(), !c.session);
    EXPECT_EQ(systemDaemon.Received().empty(), !c.system);
  }
}

TEST(StartBusProbe, GoesWithItsContextWithoutReporting) {
  TempDir dir;
  const UnixAddress stopped{dir.File("bus"), false};
  SocketServer daemon(stopped, SocketServer::Reply::Hold);
  ASSERT_TRUE(daemon.Listening());
  bool reported = false;
  auto context = std::make_unique<QObject>();
  StartBusProbe({BusEndpoint{BusEndpoint::Kind::Unix, stopped}}, 100, *context,
                [&](const BusVerdict&) { reported = true; });
  QCoreApplication::processEvents();
  context.reset();
  const QDeadlineTimer deadline(400);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(reported);
}

TEST(SystemBusAddress, FromTheEnvironmentElseTheStandardSocket) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"unix:path=/tmp/test-bus", "unix:path=/tmp/test-bus"},
      {std::nullopt, "unix:path=/var/run/dbus/system_bus_socket"},
      {"", "unix:path=/var/run/dbus/system_bus_socket"},
  };
  for (const auto& [variable, address] : cases) {
    const ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", variable);
    EXPECT_EQ(SystemBusAddress(), address);
  }
}

}  // namespace
