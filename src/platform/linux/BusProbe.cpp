#include "platform/linux/BusProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/linux/BusAddress.h"

namespace {

// A connected socket to the daemon, not blocking; -1 when it takes no connection. A
// full backlog (EAGAIN) is a daemon that does not keep up, so it counts as none.
int ConnectTo(const BusSocket& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = socket.abstract ? 1 : 0;
  // A path needs room for its terminating zero; an abstract name has its leading one.
  if (socket.name.size() + 1 > sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path + offset, socket.name.data(), socket.name.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socket.name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One probe; it deletes itself once it has reported.
class BusProbe : public QObject {
 public:
  BusProbe(std::vector<BusSocket> sockets, int timeoutMs, QObject& context,
           std::function<void(bool)> done)
      : QObject(&context), done_(std::move(done)) {
    timeout_.setSingleShot(true);
    timeout_.setInterval(timeoutMs);
    connect(&timeout_, &QTimer::timeout, this, [this] { Finish(false); });
    QTimer::singleShot(0, this, [this, sockets = std::move(sockets)] { Start(sockets); });
  }
  ~BusProbe() override {
    if (fd_ >= 0) ::close(fd_);
  }
  BusProbe(const BusProbe&) = delete;
  BusProbe& operator=(const BusProbe&) = delete;

 private:
  void Start(const std::vector<BusSocket>& sockets) {
    if (sockets.empty()) {
      Finish(true);
      return;
    }
    for (const BusSocket& socket : sockets) {
      fd_ = ConnectTo(socket);
      if (fd_ >= 0) break;
    }
    // The credentials byte, then an authentication without a mechanism, which every
    // daemon answers at once with the mechanisms it offers.
    static constexpr char kHello[] = "\0AUTH\r\n";
    constexpr auto kHelloSize = static_cast<ssize_t>(sizeof kHello - 1);
    if (fd_ < 0 || ::send(fd_, kHello, kHelloSize, MSG_NOSIGNAL) != kHelloSize) {
      Finish(false);
      return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
    timeout_.start();
  }

  void Readable() {
    char reply[256];
    const ssize_t got = ::recv(fd_, reply, sizeof reply, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    Finish(got > 0);
  }

  void Finish(bool answered) {
    if (!done_) return;
    timeout_.stop();
    // The socket and its notifier go with the probe, once the signal that may be
    // running here is over.
    if (notifier_ != nullptr) notifier_->setEnabled(false);
    deleteLater();
    const std::function<void(bool)> done = std::move(done_);
    done_ = nullptr;
    done(answered);
  }

  std::function<void(bool)> done_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer timeout_;
};

}  // namespace

void StartBusProbe(const std::string& address, int timeoutMs, QObject& context,
                   std::function<void(bool)> done) {
  new BusProbe(BusSockets(address), timeoutMs, context, std::move(done));
}
