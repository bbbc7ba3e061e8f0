#pragma once
#include <string>
#include <string_view>
#include <vector>

// A Unix socket a D-Bus daemon listens on: a path in the file system, or a name in
// the abstract namespace.
struct BusSocket {
  std::string name;
  bool abstract = false;
  bool operator==(const BusSocket&) const = default;
};

// The Unix sockets a D-Bus address names ("unix:path=/run/dbus/system_bus_socket",
// several separated by ";"), in the order a client tries them, their values
// unescaped. Entries of other transports and malformed entries are left out.
std::vector<BusSocket> BusSockets(std::string_view address);

// The system bus's address: $DBUS_SYSTEM_BUS_ADDRESS when set, else the standard socket.
std::string SystemBusAddress();
