#include "platform/qt/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/qt/Guard.h"
#include "platform/qt/SocketFolder.h"

namespace {

// How long a knock on a running instance may wait, and how long a client may take to
// send its request before it is dropped, so that idle connections can't pile up.
constexpr int kKnockTimeoutMs = 1000;
constexpr int kRequestTimeoutMs = 2000;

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
  const std::string_view request(Request);
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(running_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(running_);
  running_ = -1;
  if (sent == request.size()) return true;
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
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // bind() refuses a path that is taken, so the socket of an instance that started in
  // the meantime is never replaced. Only this user may connect, and nobody can before
  // listen().
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    found_ = Refuse(path_ + ": " + std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (::chmod(path_.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    found_ = Refuse(path_ + ": " + std::strerror(errno));
    ::unlink(path_.c_str());
    ::close(fd);
    return false;
  }
  // From here on the server owns the descriptor and removes the socket when it closes.
  server_ = std::make_unique<QLocalServer>();
  if (!server_->listen(fd)) {
    found_ = Refuse(path_ + ": " + server_->errorString().toStdString());
    server_.reset();
    return false;
  }
  found_ = Found::Running;
  QObject::connect(server_.get(), &QLocalServer::newConnection, [this] {
    while (QLocalSocket* client = server_->nextPendingConnection()) Serve(client);
  });
  return true;
}

void SingleInstance::Serve(QLocalSocket* client) {
  QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
  if (PeerUid(static_cast<int>(client->socketDescriptor())) != uid_) {
    client->abort();
    client->deleteLater();
    return;
  }
  QTimer::singleShot(kRequestTimeoutMs, client, [client] {
    client->abort();
    client->deleteLater();
  });
  QObject::connect(client, &QLocalSocket::readyRead, client, [this, client] {
    // Only the one fixed request counts; anything else on the socket is ignored.
    const QByteArray expected(Request);
    if (client->bytesAvailable() < expected.size() && !client->canReadLine()) return;
    const QByteArray line = client->readLine(expected.size() + 1);
    client->readAll();
    client->disconnectFromServer();
    if (line == expected && OnBringForward) Guarded(OnBringForward);
  });
}
