#include "platform/qt/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/qt/Guard.h"
#include "platform/qt/SocketFolder.h"

namespace {

// How long a knock on a running instance may wait, and how long a client may take to
// send its request before it is dropped, so that idle connections can't pile up.
constexpr int kKnockTimeoutMs = 1000;
constexpr int kRequestTimeoutMs = 2000;
// How long accepting pauses when the process is out of descriptors, rather than
// spinning on a connection it cannot take yet.
constexpr int kAcceptPauseMs = 200;

constexpr std::string_view kRequest = SingleInstance::Request;

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The effective user of the process at the other end, as the kernel saw it at
// connect() or listen().
std::optional<uid_t> PeerUid(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred)
    return std::nullopt;
  return cred.uid;
}

std::string UserText(std::optional<uid_t> uid) {
  return uid ? "user " + std::to_string(*uid) : std::string("an unknown user");
}

// One connection of a later start, owned by its parent. It waits for the one fixed
// request, which may come in pieces, and goes away after one line, at the end of the
// stream, on an error, on more bytes than the request or when it has waited too long.
class Client : public QObject {
 public:
  Client(int fd, QObject* parent, std::function<void()> onRequest)
      : QObject(parent), fd_(fd), onRequest_(std::move(onRequest)) {
    notifier_.setSocket(fd_);
    notifier_.setEnabled(true);
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Finish(); });
    timer_.start(kRequestTimeoutMs);
  }
  ~Client() override { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

 private:
  void Read() {
    // One byte more than the request tells a line that is too long; what follows a
    // line is never read.
    char chunk[kRequest.size() + 1];
    for (;;) {
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk - line_.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) return Finish();
      line_.append(chunk, static_cast<std::size_t>(n));
      const std::size_t end = line_.find('\n');
      if (end != std::string::npos) {
        const bool asked = std::string_view(line_).substr(0, end + 1) == kRequest;
        Finish();
        // Last: whatever the handler does, this connection is done with.
        if (asked) onRequest_();
        return;
      }
      if (line_.size() > kRequest.size()) return Finish();
    }
  }

  void Close() {
    if (fd_ < 0) return;
    notifier_.setEnabled(false);
    timer_.stop();
    ::close(fd_);
    fd_ = -1;
  }

  // Not deleted at once: this may run inside its own notifier's signal.
  void Finish() {
    Close();
    deleteLater();
  }

  int fd_;
  std::string line_;
  std::function<void()> onRequest_;
  QSocketNotifier notifier_{QSocketNotifier::Read};
  QTimer timer_;
};

}  // namespace

SingleInstance::SingleInstance() : uid_(::geteuid()) {
  const SocketFolder folder = ChooseSocketFolder(uid_);
  if (folder.path.empty())
    problem_ = "no private folder for its socket: " + folder.problem;
  else
    path_ = folder.path + "/TfrmMainCorvane-" + std::to_string(uid_);
}

SingleInstance::~SingleInstance() {
  if (running_ >= 0) ::close(running_);
  clients_.reset();
  if (listener_ < 0) return;
  listening_.reset();
  // Removed while still listening, and only if it is still the file we bound: a
  // socket someone put there since is not ours to remove. The change time guards
  // against a new file that got the old one's inode number.
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) &&
      info.st_dev == bound_.st_dev && info.st_ino == bound_.st_ino &&
      info.st_ctim.tv_sec == bound_.st_ctim.tv_sec &&
      info.st_ctim.tv_nsec == bound_.st_ctim.tv_nsec)
    ::unlink(path_.c_str());
  ::close(listener_);
}

SingleInstance::Found SingleInstance::Refuse(const std::string& why) {
  std::fprintf(stderr, "corvane: running without single instance: %s\n", why.c_str());
  return Found::Unusable;
}

// Looks at the socket's path and knocks; keeps the connection to an instance that answers.
SingleInstance::Found SingleInstance::Look() {
  if (!problem_.empty()) return Refuse(problem_);
  sockaddr_un address;
  if (!FillAddress(path_, address)) return Refuse(path_ + " is too long for a socket");
  struct stat info {};
  if (::lstat(path_.c_str(), &info) != 0)
    return errno == ENOENT ? Found::Nothing : Refuse(path_ + ": " + std::strerror(errno));
  if (!S_ISSOCK(info.st_mode)) return Refuse(path_ + " is not a socket; it is left alone");
  if (info.st_uid != uid_)
    return Refuse(path_ + " belongs to " + UserText(info.st_uid) + "; it is left alone");

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Refuse(std::string("no socket: ") + std::strerror(errno));
  // A blocking connect waits for room in a busy instance's queue; not for long.
  const timeval limit{kKnockTimeoutMs / 1000, (kKnockTimeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  int rc;
  do rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int error = errno;
    ::close(fd);
    if (error == ECONNREFUSED) return Found::Stale;
    if (error == ENOENT) return Found::Nothing;
    if (error == EAGAIN) return Refuse("the instance at " + path_ + " does not answer");
    return Refuse(path_ + ": " + std::strerror(error));
  }
  const std::optional<uid_t> peer = PeerUid(fd);
  if (peer != uid_) {
    ::close(fd);
    return Refuse(path_ + " is answered by " + UserText(peer) + "; it is left alone");
  }
  running_ = fd;
  return Found::Running;
}

bool SingleInstance::HandOverToRunning() {
  if (found_ == Found::NotLooked) found_ = Look();
  if (found_ != Found::Running || running_ < 0) return false;
  std::size_t sent = 0;
  while (sent < kRequest.size()) {
    const ssize_t n = ::send(running_, kRequest.data() + sent, kRequest.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(running_);
  running_ = -1;
  if (sent == kRequest.size()) return true;
  found_ = Refuse("the instance at " + path_ + " did not take the request");
  return false;
}

bool SingleInstance::Listen() {
  if (found_ == Found::NotLooked) found_ = Look();
  if (found_ != Found::Nothing && found_ != Found::Stale) return false;
  // Nobody answers on this socket of ours, in a folder only we can change: a dead
  // instance left it.
  if (found_ == Found::Stale && ::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    found_ = Refuse(path_ + ": " + std::strerror(errno));
    return false;
  }
  sockaddr_un address;
  FillAddress(path_, address);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // bind() refuses a path that is taken, so the socket of an instance that started in
  // the meantime is never replaced. Only this user may connect, and nobody can before
  // listen().
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    found_ = Refuse(path_ + ": " + std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (::chmod(path_.c_str(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path_.c_str(), &bound_) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    found_ = Refuse(path_ + ": " + std::strerror(errno));
    ::unlink(path_.c_str());
    ::close(fd);
    return false;
  }
  found_ = Found::Running;
  listener_ = fd;
  clients_ = std::make_unique<QObject>();
  listening_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
  QObject::connect(listening_.get(), &QSocketNotifier::activated, listening_.get(),
                   [this] { AcceptAll(); });
  return true;
}

void SingleInstance::AcceptAll() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors or memory: the connection stays queued; try again shortly.
      QSocketNotifier* listening = listening_.get();
      listening->setEnabled(false);
      QTimer::singleShot(kAcceptPauseMs, listening, [listening] { listening->setEnabled(true); });
      return;
    }
    if (PeerUid(fd) != uid_) {
      ::close(fd);
      continue;
    }
    new Client(fd, clients_.get(), [this] {
      if (OnBringForward) Guarded(OnBringForward);
    });
  }
}
