#include "platform/linux/UnixSocketProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

SocketAnswer AskUnixSocket(const UnixAddress& address, std::string_view request,
                           std::size_t replyBytes, int timeoutMs, std::string& reply,
                           std::string& why) {
  reply.clear();
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  const std::size_t offset = address.abstract ? 1 : 0;
  // A path needs its terminating zero; an abstract name is counted by its length.
  if (address.name.empty() || offset + address.name.size() + (address.abstract ? 0 : 1) >
                                  sizeof sa.sun_path) {
    why = address.name.empty() ? "no socket named" : "the socket path is too long";
    return SocketAnswer::BadAddress;
  }
  std::memcpy(sa.sun_path + offset, address.name.data(), address.name.size());
  const socklen_t length = static_cast<socklen_t>(
      offsetof(sockaddr_un, sun_path) + offset + address.name.size() + (address.abstract ? 0 : 1));

  const Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) {
    why = std::strerror(errno);
    return SocketAnswer::NoServer;
  }
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&sa), length) != 0) {
    // A full queue of connections: the server has stopped accepting them.
    if (errno == EAGAIN) return SocketAnswer::Silent;
    why = std::strerror(errno);
    return SocketAnswer::NoServer;
  }
  if (!request.empty() &&
      ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size()))
    return SocketAnswer::Closed;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (reply.size() < replyBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd wait{fd.get(), POLLIN, 0};
    const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return SocketAnswer::Silent;
    char buffer[64];
    const ssize_t n = ::recv(fd.get(), buffer, std::min(sizeof buffer, replyBytes - reply.size()), 0);
    if (n > 0) {
      reply.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      return SocketAnswer::Closed;
    }
  }
  return SocketAnswer::Answered;
}
