/*
 * Connects to a local stream socket, sends one request and collects a reply of known size under
 * one deadline. AskUnixSocket gets its descriptor from ConnectUnixSocket and passes that
 * function's failure on unchanged. The socket is non-blocking throughout, so poll is the only
 * place that waits.
 */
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

#include "platform/linux/Descriptor.h"

int ConnectUnixSocket(const UnixAddress& address, SocketAnswer& failure, std::string& why) {
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  // An abstract name follows a zero byte, which the zeroed sa already holds at sun_path[0].
  const std::size_t offset = address.abstract ? 1 : 0;
  // A path needs its terminating zero; an abstract name is counted by its length.
  if (address.name.empty() || offset + address.name.size() + (address.abstract ? 0 : 1) >
                                  sizeof sa.sun_path) {
    why = address.name.empty() ? "no socket named" : "the socket path is too long";
    failure = SocketAnswer::BadAddress;
    return -1;
  }
  std::memcpy(sa.sun_path + offset, address.name.data(), address.name.size());
  // Beyond the offset of sun_path, the path "/a" counts 3 bytes and the abstract name "a" counts
  // 2. Passing the whole structure would make the trailing zeros part of an abstract name.
  const socklen_t length = static_cast<socklen_t>(
      offsetof(sockaddr_un, sun_path) + offset + address.name.size() + (address.abstract ? 0 : 1));

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    failure = SocketAnswer::NoServer;
    return -1;
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), length) != 0) {
    // A full queue of connections: the server has stopped accepting them.
    failure = errno == EAGAIN ? SocketAnswer::Silent : SocketAnswer::NoServer;
    why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

SocketAnswer AskUnixSocket(const UnixAddress& address, std::string_view request,
                           std::size_t replyBytes, int timeoutMs, std::string& reply,
                           std::string& why) {
  reply.clear();
  SocketAnswer failure = SocketAnswer::NoServer;
  const Descriptor fd(ConnectUnixSocket(address, failure, why));
  if (fd.Fd() < 0) return failure;
  // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that could end the
  // process. A partial send is not continued but counts as Closed.
  if (!request.empty() &&
      ::send(fd.Fd(), request.data(), request.size(), MSG_NOSIGNAL) !=
          static_cast<ssize_t>(request.size()))
    return SocketAnswer::Closed;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (reply.size() < replyBytes) {
    // Worked out anew each round, so a server that trickles single bytes cannot stretch the total
    // wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd wait{fd.Fd(), POLLIN, 0};
    const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return SocketAnswer::Silent;
    char buffer[64];
    // Never takes more than was asked for: with replyBytes at 100, a full first read of 64 leaves
    // at most 36 for the next.
    const ssize_t n = ::recv(fd.Fd(), buffer, std::min(sizeof buffer, replyBytes - reply.size()), 0);
    if (n > 0) {
      reply.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      return SocketAnswer::Closed;
    }
  }
  return SocketAnswer::Answered;
}
