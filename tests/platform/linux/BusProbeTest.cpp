#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/BusProbe.h"
#include "support/ListeningSocket.h"
#include "support/SocketServer.h"
#include "support/TempFiles.h"

namespace {

// One endpoint written as "unix path", "unix @abstract" or "other".
std::string Show(const BusEndpoint& e) {
  if (e.kind == BusEndpoint::Kind::Other) return "other";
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
      // Broken escapes, listening-only keys and impossible entries: libdbus would
      // refuse them at once, nothing to wait on.
      {"unix:path=/bad%2", {"other"}},
      {"unix:path=/bad%zz", {"other"}},
      {"unix:tmpdir=/tmp", {"other"}},
      {"unix:runtime=yes", {"other"}},
      {"unix:path=/a,abstract=/b", {"other"}},
      {"unix:path=", {"other"}},
      {"unix", {"other"}},
      {"autolaunch:", {"other"}},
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

// StartBusProbe's answer, with the event loop run until it came (a few seconds at most).
std::optional<bool> ProbeFromTheEventLoop(const std::vector<BusEndpoint>& endpoints) {
  QObject context;
  std::optional<bool> silent;
  int reports = 0;
  StartBusProbe(endpoints, 300, context, [&](bool answer) {
    silent = answer;
    ++reports;
  });
  EXPECT_FALSE(silent) << "reported before the event loop ran";
  const QDeadlineTimer deadline(5000);
  while (!silent && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Once only: the time-out after an answer must not report again.
  const QDeadlineTimer settle(400);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_LE(reports, 1);
  return silent;
}

// Only a daemon that takes the connection and then says nothing is silent; one that
// answers, refuses or is missing lets libdbus go on at once.
TEST(BusIsSilent, OnlyADaemonThatAcceptsAndNeverAnswers) {
  TempDir dir;
  const UnixAddress answering{dir.File("answering"), false};
  const UnixAddress stopped{dir.File("stopped"), false};
  const UnixAddress closing{dir.Path() + "/closing", true};
  SocketServer daemon(answering, SocketServer::Reply::Bytes, "REJECTED EXTERNAL\r\n");
  SocketServer stoppedDaemon(stopped, SocketServer::Reply::Hold);
  SocketServer closingDaemon(closing, SocketServer::Reply::Close);
  ASSERT_TRUE(daemon.Listening() && stoppedDaemon.Listening() && closingDaemon.Listening());
  const BusEndpoint missing{BusEndpoint::Kind::Unix, {dir.File("missing"), false}};
  const BusEndpoint other{};
  const auto at = [](const UnixAddress& a) { return BusEndpoint{BusEndpoint::Kind::Unix, a}; };
  const struct {
    const char* name;
    std::vector<BusEndpoint> endpoints;
    bool silent;
  } cases[] = {
      {"answers", {at(answering)}, false},
      {"stopped", {at(stopped)}, true},
      {"closes at once", {at(closing)}, false},
      {"nothing listens", {missing}, false},
      {"nothing named", {}, false},
      {"the next entry after a missing socket is the one used", {missing, at(stopped)}, true},
      {"an answering first entry is the one used", {at(answering), at(stopped)}, false},
      {"an entry that cannot be asked: left to libdbus", {other, at(stopped)}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BusIsSilent(c.endpoints, 300), c.silent) << c.name;
    EXPECT_EQ(ProbeFromTheEventLoop(c.endpoints), c.silent) << c.name << ", from the event loop";
  }
  // The daemon heard the opening of a D-Bus client.
  EXPECT_EQ(daemon.Received(), std::string("\0AUTH\r\n", 7));
}

TEST(StartBusProbe, GoesWithItsContextWithoutReporting) {
  TempDir dir;
  const UnixAddress stopped{dir.File("bus"), false};
  SocketServer daemon(stopped, SocketServer::Reply::Hold);
  ASSERT_TRUE(daemon.Listening());
  bool reported = false;
  auto context = std::make_unique<QObject>();
  StartBusProbe({BusEndpoint{BusEndpoint::Kind::Unix, stopped}}, 100, *context,
                [&](bool) { reported = true; });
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
