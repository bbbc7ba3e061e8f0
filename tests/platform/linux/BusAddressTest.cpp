/*
 * Pins down which unix sockets a D-Bus address string yields, in order, and which address stands
 * for the system bus. Both tests walk a table of inputs and expected results; the second sets the
 * environment variable for each row before it asks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/BusAddress.h"
#include "support/TempFiles.h"

namespace {

TEST(BusAddress, UnixSocketsInTheOrderTheyAreTried) {
  const struct {
    const char* address;
    // A row leaves the second member out for a path= entry and sets it to true for an abstract=
    // one.
    std::vector<BusSocket> sockets;
  } cases[] = {
      {"unix:path=/var/run/dbus/system_bus_socket", {{"/var/run/dbus/system_bus_socket"}}},
      {"unix:abstract=/tmp/dbus-Xy12,guid=7f3a", {{"/tmp/dbus-Xy12", true}}},
      {"unix:guid=7f3a,path=/run/bus", {{"/run/bus"}}},
      {"unix:path=/run/a;unix:abstract=b", {{"/run/a"}, {"b", true}}},
      {"tcp:host=localhost,port=4;unix:path=/run/x%20y%3b", {{"/run/x y;"}}},
      {"unix:path=/run/%e2%82%AC", {{"/run/\xe2\x82\xac"}}},
      // Not for connecting, or not one socket.
      {"unix:runtime=yes", {}},
      {"unix:tmpdir=/tmp", {}},
      {"unix:path=/a,abstract=b", {}},
      {"unix:path=/a,path=/b", {}},
      {"unix:path=", {}},
      {"unix:path=/cut%2", {}},
      {"unix:path=/bad%zz;unix:path=/good", {{"/good"}}},
      {"unixish:path=/x", {}},
      {"path=/x", {}},
      {"", {}},
      {";;", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // Whole lists are compared, so order and count matter: a malformed entry drops out alone, and
    // "/bad%zz" before "/good" leaves just "/good".
    EXPECT_EQ(BusSockets(c.address), c.sockets);
  }
}

TEST(BusAddress, SystemBusFromTheEnvironmentElseTheStandardSocket) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {"unix:path=/tmp/test-bus", "unix:path=/tmp/test-bus"},
      {std::nullopt, "unix:path=/var/run/dbus/system_bus_socket"},
      {"", "unix:path=/var/run/dbus/system_bus_socket"},
  };
  for (const auto& [variable, address] : cases) {
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", variable);
    EXPECT_EQ(SystemBusAddress(), address);
  }
}

}  // namespace
