#include "platform/linux/BusProbe.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The opening of the authentication without a mechanism, which a daemon answers with
// the mechanisms it supports; nothing is authenticated, and the probe then hangs up.
constexpr char kAuthOpening[] = "\0AUTH\r\n";
// An address whose transport no libdbus knows: connecting fails at once, without
// falling back to another bus (as an unset address would, through autolaunch).
constexpr char kNoBus[] = "corvane-silent-bus:";
constexpr char kSystemBusSocket[] = "/var/run/dbus/system_bus_socket";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes the %XX escapes of an address value; false on a broken escape.
bool Unescape(const std::string& value, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    if (i + 2 >= value.size()) return false;
    const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

BusEndpoint ParseEntry(const std::string& entry) {
  BusEndpoint endpoint;
  const std::size_t colon = entry.find(':');
  if (colon == std::string::npos || entry.compare(0, colon, "unix") != 0) return endpoint;
  int sockets = 0;
  std::size_t start = colon + 1;
  while (start <= entry.size()) {
    const std::size_t end = std::min(entry.find(',', start), entry.size());
    const std::string pair = entry.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) return {};
    const std::string key = pair.substr(0, equals);
    std::string value;
    if (!Unescape(pair.substr(equals + 1), value)) return {};
    if (key == "path" || key == "abstract") {
      endpoint.socket = {value, key == "abstract"};
      ++sockets;
    } else if (key != "guid") {
      // tmpdir, dir and runtime name where a server listens, not where to connect.
      return {};
    }
  }
  if (sockets != 1 || endpoint.socket.name.empty()) return {};
  endpoint.kind = BusEndpoint::Kind::Unix;
  return endpoint;
}

}  // namespace

std::vector<BusEndpoint> ParseBusAddress(const std::string& address) {
  std::vector<BusEndpoint> endpoints;
  std::size_t start = 0;
  while (start <= address.size()) {
    const std::size_t end = std::min(address.find(';', start), address.size());
    if (end > start) endpoints.push_back(ParseEntry(address.substr(start, end - start)));
    start = end + 1;
  }
  return endpoints;
}

std::vector<BusEndpoint> SessionBusEndpoints() {
  const std::string address = Env("DBUS_SESSION_BUS_ADDRESS");
  if (!address.empty()) return ParseBusAddress(address);
  const std::string runtime = Env("XDG_RUNTIME_DIR");
  struct stat info {};
  if (runtime.empty() || ::stat((runtime + "/bus").c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
    return {};
  BusEndpoint endpoint;
  endpoint.kind = BusEndpoint::Kind::Unix;
  endpoint.socket = {runtime + "/bus", false};
  return {endpoint};
}

std::string SystemBusAddress() {
  const std::string address = Env("DBUS_SYSTEM_BUS_ADDRESS");
  return address.empty() ? std::string("unix:path=") + kSystemBusSocket : address;
}

std::vector<BusEndpoint> SystemBusEndpoints() { return ParseBusAddress(SystemBusAddress()); }

bool BusIsSilent(const std::vector<BusEndpoint>& endpoints, int timeoutMs) {
  for (const BusEndpoint& endpoint : endpoints) {
    if (endpoint.kind != BusEndpoint::Kind::Unix) return false;
    std::string reply, why;
    const SocketAnswer answer =
        AskUnixSocket(endpoint.socket, std::string_view(kAuthOpening, sizeof kAuthOpening - 1), 1,
                      timeoutMs, reply, why);
    if (answer == SocketAnswer::Silent) return true;
    // libdbus goes on to the next entry only when this one cannot be connected to.
    if (answer != SocketAnswer::NoServer && answer != SocketAnswer::BadAddress) return false;
  }
  return false;
}

void LeaveOutSilentBuses(bool systemToo) {
  const struct {
    const char* variable;
    const char* name;
    std::vector<BusEndpoint> endpoints;
    bool asked;
  } buses[] = {
      {"DBUS_SESSION_BUS_ADDRESS", "session", SessionBusEndpoints(), true},
      {"DBUS_SYSTEM_BUS_ADDRESS", "system", SystemBusEndpoints(), systemToo},
  };
  for (const auto& bus : buses) {
    if (!bus.asked || !BusIsSilent(bus.endpoints, kBusAnswerTimeoutMs)) continue;
    std::fprintf(stderr, "corvane: the %s bus did not answer within %d s; running without it.\n",
                 bus.name, kBusAnswerTimeoutMs / 1000);
    ::setenv(bus.variable, kNoBus, 1);
  }
}

namespace {

// One asynchronous probe; it deletes itself once it has reported.
class AsyncBusProbe : public QObject {
 public:
  AsyncBusProbe(std::vector<BusEndpoint> endpoints, int timeoutMs, QObject& context,
                std::function<void(bool)> done)
      : QObject(&context), done_(std::move(done)) {
    timeout_.setSingleShot(true);
    timeout_.setInterval(timeoutMs);
    connect(&timeout_, &QTimer::timeout, this, [this] { Finish(true); });
    QTimer::singleShot(0, this, [this, endpoints = std::move(endpoints)] { Start(endpoints); });
  }
  ~AsyncBusProbe() override {
    if (fd_ >= 0) ::close(fd_);
  }
  AsyncBusProbe(const AsyncBusProbe&) = delete;
  AsyncBusProbe& operator=(const AsyncBusProbe&) = delete;

 private:
  // The entries in libdbus's order: the first that can be connected to is the one asked.
  void Start(const std::vector<BusEndpoint>& endpoints) {
    for (const BusEndpoint& endpoint : endpoints) {
      if (endpoint.kind != BusEndpoint::Kind::Unix) break;
      SocketAnswer failure = SocketAnswer::NoServer;
      std::string why;
      fd_ = ConnectUnixSocket(endpoint.socket, failure, why);
      if (fd_ >= 0) break;
      if (failure == SocketAnswer::Silent) {
        Finish(true);
        return;
      }
    }
    constexpr auto kOpeningSize = static_cast<ssize_t>(sizeof kAuthOpening - 1);
    if (fd_ < 0 || ::send(fd_, kAuthOpening, kOpeningSize, MSG_NOSIGNAL) != kOpeningSize) {
      Finish(false);
      return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
    timeout_.start();
  }

  // Any answer, or the daemon hanging up, is not silence.
  void Readable() {
    char reply[256];
    const ssize_t got = ::recv(fd_, reply, sizeof reply, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    Finish(false);
  }

  void Finish(bool silent) {
    if (!done_) return;
    timeout_.stop();
    // The socket and its notifier go with the probe, once the signal that may be
    // running here is over.
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    deleteLater();
    const std::function<void(bool)> done = std::move(done_);
    done_ = nullptr;
    done(silent);
  }

  std::function<void(bool)> done_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer timeout_;
};

}  // namespace

void StartBusProbe(const std::vector<BusEndpoint>& endpoints, int timeoutMs, QObject& context,
                   std::function<void(bool)> done) {
  new AsyncBusProbe(endpoints, timeoutMs, context, std::move(done));
}
