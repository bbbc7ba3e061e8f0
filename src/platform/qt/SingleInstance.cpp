#include "platform/qt/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/linux/TimedLock.h"
#include "platform/qt/Guard.h"
#include "platform/qt/SocketFolder.h"

namespace {

// How long a knock on a running instance may wait.
constexpr int kKnockTimeoutMs = 1000;
// A later start writes its request as soon as it is connected. A connection still
// silent after kFirstByteMs is no start and is dropped, so that idle connections hold
// a place only briefly and the starts queued behind them are reached soon; one that
// has begun gets kRequestTimeoutMs more for the rest of the line.
constexpr int kFirstByteMs = 200;
constexpr int kRequestTimeoutMs = 1000;
// How long a later start waits for the running instance to answer: that instance may
// still be building its window, or dropping idle connections queued before this one.
constexpr int kAnswerTimeoutMs = 5000;
// How long accepting pauses when the process is short of descriptors, rather than
// spinning on a connection it cannot take yet.
constexpr int kAcceptPauseMs = 200;
// How long a start waits for another start to finish its look at the socket (which may
// itself wait kKnockTimeoutMs on a busy instance) and its bind.
constexpr std::chrono::milliseconds kLockWait{2 * kKnockTimeoutMs};
// Later starts served at once. Each sends its one line at once, so a handful is plenty;
// the rest wait in the kernel's queue, where they cost this process nothing.
constexpr int kMaxClients = 8;
// Descriptors left to the rest of the program (the display, the buses, the settings
// file, the memory figures): a connection is taken only while more than this many are
// free, or a quarter of the limit when that is less.
constexpr rlim_t kDescriptorReserve = 64;

constexpr std::string_view kRequest = SingleInstance::Request;
constexpr std::string_view kAnswer = SingleInstance::Answer;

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

// Descriptors are handed out lowest first, so every one below the lowest free one is
// taken; at most the limit minus that number remain.
bool DescriptorsToSpare(int anyFd) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const int lowest = ::fcntl(anyFd, F_DUPFD_CLOEXEC, 0);
  if (lowest < 0) return false;
  ::close(lowest);
  const rlim_t reserve = std::min(kDescriptorReserve, limit.rlim_cur / 4);
  return static_cast<rlim_t>(lowest) + reserve < limit.rlim_cur;
}

// One connection of a later start, owned by its parent. It waits for the one fixed
// request, which may come in pieces, answers it, and goes away after one line, at the
// end of the stream, on an error, on more bytes than the request or when it has waited
// too long. onDone runs when it stops serving, but not when its parent deletes it.
class Client : public QObject {
 public:
  Client(int fd, QObject* parent, std::function<void()> onRequest, std::function<void()> onDone)
      : QObject(parent), fd_(fd), onRequest_(std::move(onRequest)), onDone_(std::move(onDone)) {
    notifier_.setSocket(fd_);
    notifier_.setEnabled(true);
    QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Finish(); });
    timer_.start(kFirstByteMs);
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
      if (line_.empty()) timer_.start(kRequestTimeoutMs);
      line_.append(chunk, static_cast<std::size_t>(n));
      const std::size_t end = line_.find('\n');
      if (end != std::string::npos) {
        const bool asked = std::string_view(line_).substr(0, end + 1) == kRequest;
        // The socket's buffer is empty, so the short answer goes in whole or not at all;
        // a start that gave up waiting has closed its end, which is no failure here.
        if (asked) ::send(fd_, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
    if (fd_ < 0) return;
    Close();
    onDone_();
    deleteLater();
  }

  int fd_;
  std::string line_;
  std::function<void()> onRequest_;
  std::function<void()> onDone_;
  QSocketNotifier notifier_{QSocketNotifier::Read};
  QTimer timer_;
};

}  // namespace

SingleInstance::SingleInstance() : uid_(::geteuid()) {
  const SocketFolder folder = ChooseSocketFolder(uid_);
  if (folder.path.empty())
    problem_ = "no private folder for its socket: " + folder.problem;
  else
    path_ = folder.path + "/" + SocketFileName(uid_);
}

SingleInstance::~SingleInstance() {
  ReleaseLock();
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

SingleInstance::Found SingleInstance::Look() {
  if (!problem_.empty()) return Refuse(problem_);
  if (const std::string why = TakeLock(); !why.empty()) return Refuse(why);
  const Found found = Knock();
  // Only a start that goes on to listen keeps the others waiting.
  if (found != Found::Nothing && found != Found::Stale) ReleaseLock();
  return found;
}

// Two starts that both found a dead instance's socket would otherwise both remove it and
// bind, the second removing the first one's fresh socket; and a start could take a
// socket that is bound but not yet listening for a dead one. Binding under a temporary
// name and linking it into place would only guard the bind, not the removal. The lock
// file stays: removing it would let a start that already opened it lock a file that
// nobody else sees any more. A killed holder's lock goes with it.
std::string SingleInstance::TakeLock() {
  const std::string path = path_ + ".lock";
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) return path + ": " + std::strerror(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != uid_) {
    ::close(fd);
    return path + " is not a plain file of this user; it is left alone";
  }
  if (const int error = LockWithin(fd, kLockWait); error != 0) {
    ::close(fd);
    return error == EWOULDBLOCK ? "another start holds " + path + " too long"
                                : path + ": " + std::strerror(error);
  }
  lock_ = fd;
  return "";
}

void SingleInstance::ReleaseLock() {
  if (lock_ < 0) return;
  ::close(lock_);  // the only descriptor of that open file: the lock goes with it
  lock_ = -1;
}

// Looks at the socket's path and knocks; keeps the connection to an instance that answers.
SingleInstance::Found SingleInstance::Knock() {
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

SingleInstance::HandOver SingleInstance::HandOverToRunning() {
  if (found_ == Found::NotLooked) found_ = Look();
  if (found_ != Found::Running || running_ < 0) return HandOver::NoInstance;
  const bool taken = SendRequest() && AnswerArrives();
  ::close(running_);
  running_ = -1;
  if (taken) return HandOver::Taken;
  std::fprintf(stderr,
               "corvane: the running window did not answer the request to come forward "
               "at %s\n",
               path_.c_str());
  return HandOver::NotTaken;
}

bool SingleInstance::SendRequest() {
  std::size_t sent = 0;
  while (sent < kRequest.size()) {
    const ssize_t n = ::send(running_, kRequest.data() + sent, kRequest.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The whole answer within kAnswerTimeoutMs; nothing after it is read.
bool SingleInstance::AnswerArrives() {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  std::string got;
  while (got.size() < kAnswer.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{running_, POLLIN, 0};
    const int rc = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    char chunk[kAnswer.size()];
    const ssize_t n = ::recv(running_, chunk, kAnswer.size() - got.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got == kAnswer;
}

bool SingleInstance::Listen() {
  if (found_ == Found::NotLooked) found_ = Look();
  if (found_ != Found::Nothing && found_ != Found::Stale) return false;
  const bool listening = BindAndListen();
  ReleaseLock();
  return listening;
}

bool SingleInstance::BindAndListen() {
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
  while (serving_ < kMaxClients) {
    if (!DescriptorsToSpare(listener_)) return PauseAccepting();
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors or memory: the connection stays queued.
      return PauseAccepting();
    }
    if (PeerUid(fd) != uid_) {
      ::close(fd);
      continue;
    }
    ++serving_;
    new Client(
        fd, clients_.get(),
        [this] {
          if (OnBringForward) Guarded(OnBringForward);
        },
        [this] {
          --serving_;
          WatchListener();
        });
  }
  WatchListener();
}

// Leaves the waiting connections queued and tries again shortly.
void SingleInstance::PauseAccepting() {
  paused_ = true;
  WatchListener();
  QTimer::singleShot(kAcceptPauseMs, listening_.get(), [this] {
    paused_ = false;
    WatchListener();
  });
}

// The listening socket is watched only while another connection may be taken.
void SingleInstance::WatchListener() { listening_->setEnabled(!paused_ && serving_ < kMaxClients); }
