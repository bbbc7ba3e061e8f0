#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/UnixSocketProbe.h"

// One way a D-Bus address lets a client connect, as libdbus takes the entries in turn.
// Unix sockets can be asked here. Unusable entries libdbus skips (a transport it does
// not know, a socket named for listening only); Other is a transport it would try that
// is not asked here (tcp, unixexec, ...).
struct BusEndpoint {
  enum class Kind { Unix, Unusable, Other };
  Kind kind = Kind::Other;
  UnixAddress socket;
};

// The entries of a D-Bus address such as "unix:path=/run/dbus/system_bus_socket" or
// "unix:abstract=/tmp/dbus-Xa1,guid=...;tcp:host=localhost,port=1", in order, with the
// values' %XX escapes undone. None at all when the address is malformed (an entry
// without a transport, a broken escape, a key without a value): libdbus refuses such an
// address whole.
std::vector<BusEndpoint> ParseBusAddress(const std::string& address);

// Where libdbus looks for the session bus: DBUS_SESSION_BUS_ADDRESS, else the socket
// "bus" in XDG_RUNTIME_DIR when there is one. Empty when neither.
std::vector<BusEndpoint> SessionBusEndpoints();
// The system bus's address as libdbus takes it: DBUS_SYSTEM_BUS_ADDRESS, else the
// standard socket.
std::string SystemBusAddress();
// Where libdbus looks for the system bus: the entries of SystemBusAddress().
std::vector<BusEndpoint> SystemBusEndpoints();

// How long a bus daemon may take to let a new client in: a healthy one logs it in and
// answers its Hello in about a millisecond.
constexpr int kBusAnswerTimeoutMs = 2000;

// What a probe found out about a bus.
struct BusVerdict {
  enum class Kind {
    Usable,       // Hello was answered, or the entry is one only libdbus can try
    Missing,      // nothing listens at any entry: libdbus fails at once
    Unusable,     // libdbus would wait on it for good, or fail: why says how
    Interrupted,  // given up before the daemon had its say (a signal came)
  };
  Kind kind = Kind::Missing;
  std::string why;
};

// One bus's way to a usable connection, step by step and without ever blocking, as
// libdbus goes it: the first entry that takes a connection is the one used; the client
// logs in (AUTH EXTERNAL with its user id) and says Hello, and only a daemon that
// answers Hello is usable. libdbus waits for each answer without a time limit, so a
// daemon that stops anywhere on the way (junk, half a line, silence after the login)
// would hold every part of Qt that uses the bus for good.
class BusProbe {
 public:
  // Connects and sends the login; Waiting() tells whether an answer is due.
  BusProbe(const std::vector<BusEndpoint>& endpoints, uid_t uid);
  ~BusProbe();
  BusProbe(const BusProbe&) = delete;
  BusProbe& operator=(const BusProbe&) = delete;

  bool Waiting() const { return fd_ >= 0; }
  // The connection to wait on while Waiting().
  int Fd() const { return fd_; }
  // Takes what the daemon sent, answers it and goes on.
  void Readable();
  // Ends a probe that is still waiting: the daemon was silent for timeoutMs.
  void GiveUp(int timeoutMs);
  // Ends a probe that is still waiting as Interrupted.
  void Interrupt();
  const BusVerdict& Verdict() const { return verdict_; }

 private:
  enum class Step { Login, Hello };
  void Connect(const std::vector<BusEndpoint>& endpoints, uid_t uid);
  bool Send(const std::string& bytes);
  void TakeLogin();
  void TakeHello();
  void Finish(BusVerdict::Kind kind, std::string why = {});

  int fd_ = -1;
  Step step_ = Step::Login;
  std::string received_;
  BusVerdict verdict_;
};

// Probes several buses at once for timeoutMs at most, each one's verdict in turn. A
// readable wakeFd (a signal waiting in the self-pipe) ends the probes still waiting as
// Interrupted; it is not read.
std::vector<BusVerdict> ProbeBuses(const std::vector<std::vector<BusEndpoint>>& buses,
                                   int timeoutMs, int wakeFd);

// A stopped or broken bus daemon would hold libdbus, and every part of Qt that uses the
// bus (the accessibility bridge as the first window is built, the tray, the menus), for
// good. So the buses the run will use are probed first, together, with a short
// time-out, and one that is not proven usable is replaced for the whole process by an
// address that fails at once: Corvane and Qt then run as on a machine without it. Says
// on standard error which bus was left out and why, unless a signal (wakeFd readable)
// cut the probe short, as the program is ending then.
void LeaveOutUnusableBuses(bool session, bool system, int wakeFd);

class QObject;

// The same probe for a program whose event loop runs, without blocking it. It starts
// from the event loop; done runs once from there, never Interrupted. The probe lives
// under context: destroying that drops it, and done never runs.
void StartBusProbe(const std::vector<BusEndpoint>& endpoints, int timeoutMs, QObject& context,
                   std::function<void(const BusVerdict&)> done);
