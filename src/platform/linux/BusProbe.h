#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/UnixSocketProbe.h"

// One way a D-Bus address lets a client connect. Entries libdbus tries in turn; only
// Unix sockets can be asked here, anything else (tcp, launchd, ...) is Other.
struct BusEndpoint {
  enum class Kind { Unix, Other };
  Kind kind = Kind::Other;
  UnixAddress socket;
};

// The entries of a D-Bus address such as "unix:path=/run/dbus/system_bus_socket" or
// "unix:abstract=/tmp/dbus-Xa1,guid=...;tcp:host=localhost,port=1", in order, with the
// values' %XX escapes undone. An entry that is not a valid Unix socket is Other.
std::vector<BusEndpoint> ParseBusAddress(const std::string& address);

// Where libdbus looks for the session bus: DBUS_SESSION_BUS_ADDRESS, else the socket
// "bus" in XDG_RUNTIME_DIR when there is one. Empty when neither.
std::vector<BusEndpoint> SessionBusEndpoints();
// The system bus's address as libdbus takes it: DBUS_SYSTEM_BUS_ADDRESS, else the
// standard socket.
std::string SystemBusAddress();
// Where libdbus looks for the system bus: the entries of SystemBusAddress().
std::vector<BusEndpoint> SystemBusEndpoints();

// How long a bus daemon may take to answer a new client: a healthy one does in well
// under a millisecond.
constexpr int kBusAnswerTimeoutMs = 2000;

// Whether the bus daemon at the first endpoint that takes a connection answers the
// opening words of a D-Bus client within timeoutMs. Silent also when it no longer
// accepts connections; Answered when nothing can be asked (no socket listens, or an
// endpoint this cannot reach), as libdbus then fails or proceeds on its own at once.
bool BusIsSilent(const std::vector<BusEndpoint>& endpoints, int timeoutMs);

// A stopped bus daemon keeps accepting connections and never answers: libdbus, and
// every part of Qt that uses the bus (the accessibility bridge as the first window is
// built, the tray, the menus), would wait on it for good. So each bus is asked first,
// with a short time-out, and a silent one is replaced for the whole process by an
// address that fails at once: Corvane and Qt then run as on a machine without it.
// The system bus is asked only when systemToo. Says on standard error which bus was
// left out.
void LeaveOutSilentBuses(bool systemToo);

class QObject;

// BusIsSilent for a program whose event loop runs: the same question and answer,
// asked without blocking. It starts from the event loop; done runs once from there,
// with true when the daemon is silent. The probe lives under context: destroying that
// drops it, and done never runs.
void StartBusProbe(const std::vector<BusEndpoint>& endpoints, int timeoutMs, QObject& context,
                   std::function<void(bool silent)> done);
