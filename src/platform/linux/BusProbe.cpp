#include "platform/linux/BusProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

// An address whose transport no libdbus knows: connecting fails at once, without
// falling back to another bus (as an unset address would, through autolaunch).
constexpr char kNoBus[] = "corvane-silent-bus:";
constexpr char kSystemBusSocket[] = "/var/run/dbus/system_bus_socket";
// Transports libdbus connects over that are not asked here.
constexpr const char* kOtherTransports[] = {"tcp", "nonce-tcp", "unixexec", "autolaunch",
                                            "launchd"};
// A login line or the messages before Hello's answer longer than this are no bus
// daemon's: a real one's answers are a few dozen bytes.
constexpr std::size_t kMostAnswerBytes = 64 * 1024;
// The one call the probe makes, and so the serial its answer refers to.
constexpr std::uint32_t kHelloSerial = 1;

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

// One entry, or nothing when it is malformed.
std::optional<BusEndpoint> ParseEntry(const std::string& entry) {
  const std::size_t colon = entry.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string transport = entry.substr(0, colon);
  int sockets = 0;
  bool listeningOnly = false;
  BusEndpoint endpoint;
  std::size_t start = colon + 1;
  while (start <= entry.size()) {
    const std::size_t end = std::min(entry.find(',', start), entry.size());
    const std::string pair = entry.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    const std::string key = pair.substr(0, equals);
    std::string value;
    if (!Unescape(pair.substr(equals + 1), value)) return std::nullopt;
    if (key == "path" || key == "abstract") {
      endpoint.socket = {value, key == "abstract"};
      ++sockets;
    } else if (key != "guid") {
      // tmpdir, dir and runtime name where a server listens, not where to connect.
      listeningOnly = true;
    }
  }
  if (transport == "unix") {
    endpoint.kind = sockets == 1 && !listeningOnly && !endpoint.socket.name.empty()
                        ? BusEndpoint::Kind::Unix
                        : BusEndpoint::Kind::Unusable;
    return endpoint;
  }
  const bool other = std::find(std::begin(kOtherTransports), std::end(kOtherTransports),
                               transport) != std::end(kOtherTransports);
  return BusEndpoint{other ? BusEndpoint::Kind::Other : BusEndpoint::Kind::Unusable, {}};
}

// The login: a nul byte, then the EXTERNAL mechanism with the user id in decimal,
// written as hexadecimal ASCII; the daemon checks it against the socket's credentials.
std::string LoginRequest(uid_t uid) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (const char c : std::to_string(uid)) {
    id += kHex[static_cast<unsigned char>(c) >> 4];
    id += kHex[static_cast<unsigned char>(c) & 15];
  }
  return std::string("\0AUTH EXTERNAL ", 15) + id + "\r\n";
}

std::size_t Aligned(std::size_t at, std::size_t boundary) {
  return (at + boundary - 1) / boundary * boundary;
}

void AlignTo(std::string& message, std::size_t boundary) {
  message.resize(Aligned(message.size(), boundary), '\0');
}

void PutUint32(std::string& message, std::uint32_t value) {
  AlignTo(message, 4);
  for (int i = 0; i < 4; ++i) message += static_cast<char>((value >> (8 * i)) & 0xff);
}

// One header field: its code and a variant holding a string or an object path.
void PutStringField(std::string& message, char code, char type, const std::string& value) {
  AlignTo(message, 8);
  message += code;
  message += '\1';
  message += type;
  message += '\0';
  PutUint32(message, static_cast<std::uint32_t>(value.size()));
  message += value;
  message += '\0';
}

// BEGIN, which ends the login, and the bus's Hello method call, little-endian: the
// fixed header, the header fields (path, interface, member, destination) and no body.
std::string HelloRequest() {
  std::string fields;
  // Fields are aligned as in the whole message, where they start at offset 16.
  fields.assign(16, '\0');
  PutStringField(fields, 1, 'o', "/org/freedesktop/DBus");
  PutStringField(fields, 2, 's', "org.freedesktop.DBus");
  PutStringField(fields, 3, 's', "Hello");
  PutStringField(fields, 6, 's', "org.freedesktop.DBus");
  std::string message = {'l', '\1', '\0', '\1'};  // little-endian method call, version 1
  PutUint32(message, 0);                          // no body
  PutUint32(message, kHelloSerial);
  PutUint32(message, static_cast<std::uint32_t>(fields.size() - 16));
  message.append(fields, 16);
  AlignTo(message, 8);
  return "BEGIN\r\n" + message;
}

std::uint32_t Uint32At(const std::string& bytes, std::size_t at, bool little) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + (little ? 3 - i : i)]);
    value = (value << 8) | byte;
  }
  return value;
}

// The REPLY_SERIAL header field of a message whose header fields end at end, 0 when it
// has none; nothing when the fields are not D-Bus.
std::optional<std::uint32_t> ReplySerial(const std::string& message, std::size_t end,
                                         bool little) {
  std::uint32_t serial = 0;
  std::size_t at = 16;
  while (at < end) {
    at = Aligned(at, 8);
    if (at + 4 > end || message[at + 1] != '\1' || message[at + 3] != '\0') return std::nullopt;
    const char code = message[at];
    const char type = message[at + 2];
    at += 4;
    if (type == 'u') {
      at = Aligned(at, 4);
      if (at + 4 > end) return std::nullopt;
      if (code == 5) serial = Uint32At(message, at, little);
      at += 4;
    } else if (type == 's' || type == 'o') {
      at = Aligned(at, 4);
      if (at + 4 > end) return std::nullopt;
      at += 4 + std::size_t{Uint32At(message, at, little)} + 1;
    } else if (type == 'g') {
      at += 1 + std::size_t{static_cast<unsigned char>(message[at])} + 1;
    } else {
      return std::nullopt;
    }
    if (at > end) return std::nullopt;
  }
  return serial;
}

std::string Seconds(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

std::vector<BusEndpoint> ParseBusAddress(const std::string& address) {
  std::vector<BusEndpoint> endpoints;
  std::size_t start = 0;
  while (start <= address.size()) {
    const std::size_t end = std::min(address.find(';', start), address.size());
    if (end > start) {
      const std::optional<BusEndpoint> endpoint = ParseEntry(address.substr(start, end - start));
      if (!endpoint) return {};
      endpoints.push_back(*endpoint);
    }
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

BusProbe::BusProbe(const std::vector<BusEndpoint>& endpoints, uid_t uid) {
  Connect(endpoints, uid);
}

BusProbe::~BusProbe() {
  if (fd_ >= 0) ::close(fd_);
}

// libdbus goes on to the next entry only when this one cannot be connected to at all.
void BusProbe::Connect(const std::vector<BusEndpoint>& endpoints, uid_t uid) {
  for (const BusEndpoint& endpoint : endpoints) {
    if (endpoint.kind == BusEndpoint::Kind::Unusable) continue;
    if (endpoint.kind == BusEndpoint::Kind::Other) {
      Finish(BusVerdict::Kind::Usable, "left to libdbus");
      return;
    }
    SocketAnswer failure = SocketAnswer::NoServer;
    std::string why;
    fd_ = ConnectUnixSocket(endpoint.socket, failure, why);
    if (fd_ >= 0) {
      Send(LoginRequest(uid));
      return;
    }
    if (failure == SocketAnswer::Silent) {
      Finish(BusVerdict::Kind::Unusable, "takes no more connections");
      return;
    }
  }
  Finish(BusVerdict::Kind::Missing);
}

bool BusProbe::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // The few bytes fit any socket's buffer: a daemon that takes no more has gone.
    if (n <= 0) {
      Finish(BusVerdict::Kind::Unusable, "closed the connection");
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void BusProbe::Readable() {
  if (fd_ < 0) return;
  char buffer[4096];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    Finish(BusVerdict::Kind::Unusable, "closed the connection");
    return;
  }
  received_.append(buffer, static_cast<std::size_t>(n));
  if (step_ == Step::Login)
    TakeLogin();
  else
    TakeHello();
}

void BusProbe::TakeLogin() {
  const std::size_t end = received_.find("\r\n");
  if (end == std::string::npos) {
    if (received_.size() > kMostAnswerBytes)
      Finish(BusVerdict::Kind::Unusable, "sent something that is not D-Bus");
    return;
  }
  const std::string line = received_.substr(0, end);
  received_.erase(0, end + 2);
  if (line == "OK" || line.rfind("OK ", 0) == 0) {
    step_ = Step::Hello;
    if (Send(HelloRequest()) && !received_.empty()) TakeHello();
    return;
  }
  const bool refused = line.rfind("REJECTED", 0) == 0 || line.rfind("ERROR", 0) == 0;
  Finish(BusVerdict::Kind::Unusable,
         refused ? "refused the login" : "sent something that is not D-Bus");
}

// Messages in turn until the answer to Hello: a method return makes the bus usable.
void BusProbe::TakeHello() {
  while (received_.size() >= 16) {
    const char order = received_[0];
    const bool little = order == 'l';
    if ((order != 'l' && order != 'B') || received_[3] != '\1') break;
    const std::size_t body = Uint32At(received_, 4, little);
    const std::size_t fieldsEnd = 16 + std::size_t{Uint32At(received_, 12, little)};
    if (body > kMostAnswerBytes || fieldsEnd > kMostAnswerBytes) break;
    const std::size_t size = Aligned(fieldsEnd, 8) + body;
    if (received_.size() < size) return;
    const std::optional<std::uint32_t> serial = ReplySerial(received_, fieldsEnd, little);
    if (!serial) break;
    if (*serial == kHelloSerial) {
      const char type = received_[1];
      if (type == 2)
        Finish(BusVerdict::Kind::Usable);
      else
        Finish(BusVerdict::Kind::Unusable, type == 3 ? "refused Hello" : "sent something that is not D-Bus");
      return;
    }
    received_.erase(0, size);
  }
  if (received_.size() >= 16) Finish(BusVerdict::Kind::Unusable, "sent something that is not D-Bus");
}

void BusProbe::GiveUp(int timeoutMs) {
  if (fd_ < 0) return;
  Finish(BusVerdict::Kind::Unusable,
         std::string("did not answer ") + (step_ == Step::Login ? "the login" : "Hello") +
             " within " + Seconds(timeoutMs));
}

void BusProbe::Interrupt() {
  if (fd_ >= 0) Finish(BusVerdict::Kind::Interrupted);
}

void BusProbe::Finish(BusVerdict::Kind kind, std::string why) {
  verdict_ = {kind, std::move(why)};
  received_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::vector<BusVerdict> ProbeBuses(const std::vector<std::vector<BusEndpoint>>& buses,
                                   int timeoutMs, int wakeFd) {
  std::vector<std::unique_ptr<BusProbe>> probes;
  for (const auto& endpoints : buses) probes.push_back(std::make_unique<BusProbe>(endpoints, ::geteuid()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::vector<pollfd> waits;
    std::vector<BusProbe*> waiting;
    for (const auto& probe : probes) {
      if (!probe->Waiting()) continue;
      waits.push_back({probe->Fd(), POLLIN, 0});
      waiting.push_back(probe.get());
    }
    if (waiting.empty()) break;
    if (wakeFd >= 0) waits.push_back({wakeFd, POLLIN, 0});
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    const int ready = left > 0 ? ::poll(waits.data(), waits.size(), static_cast<int>(left)) : 0;
    // A signal interrupts the wait after its handler wrote to wakeFd: the next turn sees it.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      for (BusProbe* probe : waiting) probe->GiveUp(timeoutMs);
      break;
    }
    if (wakeFd >= 0 && waits.back().revents != 0) {
      for (BusProbe* probe : waiting) probe->Interrupt();
      break;
    }
    for (std::size_t i = 0; i < waiting.size(); ++i)
      if (waits[i].revents != 0) waiting[i]->Readable();
  }
  std::vector<BusVerdict> verdicts;
  for (const auto& probe : probes) verdicts.push_back(probe->Verdict());
  return verdicts;
}

void LeaveOutUnusableBuses(bool session, bool system, int wakeFd) {
  const struct {
    const char* variable;
    const char* name;
    bool asked;
    std::vector<BusEndpoint> (*endpoints)();
  } buses[] = {
      {"DBUS_SESSION_BUS_ADDRESS", "session", session, SessionBusEndpoints},
      {"DBUS_SYSTEM_BUS_ADDRESS", "system", system, SystemBusEndpoints},
  };
  std::vector<std::vector<BusEndpoint>> asked;
  for (const auto& bus : buses)
    if (bus.asked) asked.push_back(bus.endpoints());
  const std::vector<BusVerdict> verdicts = ProbeBuses(asked, kBusAnswerTimeoutMs, wakeFd);
  auto verdict = verdicts.begin();
  for (const auto& bus : buses) {
    if (!bus.asked) continue;
    const BusVerdict& found = *verdict++;
    if (found.kind == BusVerdict::Kind::Unusable)
      std::fprintf(stderr, "corvane: the %s bus %s; running without it.\n", bus.name,
                   found.why.c_str());
    if (found.kind == BusVerdict::Kind::Unusable || found.kind == BusVerdict::Kind::Interrupted)
      ::setenv(bus.variable, kNoBus, 1);
  }
}

namespace {

// One asynchronous probe; it deletes itself once it has reported.
class AsyncBusProbe : public QObject {
 public:
  AsyncBusProbe(std::vector<BusEndpoint> endpoints, int timeoutMs, QObject& context,
                std::function<void(const BusVerdict&)> done)
      : QObject(&context), timeoutMs_(timeoutMs), done_(std::move(done)) {
    timeout_.setSingleShot(true);
    timeout_.setInterval(timeoutMs);
    connect(&timeout_, &QTimer::timeout, this, [this] {
      probe_->GiveUp(timeoutMs_);
      Finish();
    });
    QTimer::singleShot(0, this, [this, endpoints = std::move(endpoints)] { Start(endpoints); });
  }

 private:
  void Start(const std::vector<BusEndpoint>& endpoints) {
    probe_ = std::make_unique<BusProbe>(endpoints, ::geteuid());
    if (!probe_->Waiting()) {
      Finish();
      return;
    }
    notifier_ = new QSocketNotifier(probe_->Fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      probe_->Readable();
      if (!probe_->Waiting()) Finish();
    });
    timeout_.start();
  }

  void Finish() {
    if (!done_) return;
    timeout_.stop();
    // The notifier goes with the probe, once the signal that may be running here is
    // over; the probe has closed the socket.
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    deleteLater();
    const std::function<void(const BusVerdict&)> done = std::move(done_);
    done_ = nullptr;
    done(probe_->Verdict());
  }

  int timeoutMs_;
  std::function<void(const BusVerdict&)> done_;
  std::unique_ptr<BusProbe> probe_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer timeout_;
};

}  // namespace

void StartBusProbe(const std::vector<BusEndpoint>& endpoints, int timeoutMs, QObject& context,
                   std::function<void(const BusVerdict&)> done) {
  new AsyncBusProbe(endpoints, timeoutMs, context, std::move(done));
}
