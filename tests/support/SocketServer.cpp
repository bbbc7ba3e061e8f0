/*
 * Binds and listens in the constructor, then leaves accepting and answering to one thread. That
 * thread polls the listener together with a stop pipe, and the destructor writes to the pipe and
 * joins before it closes the descriptors. The received text is the state shared while both sides
 * run, so the mutex guards it.
 */
#include "support/SocketServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <vector>

SocketServer::SocketServer(const UnixAddress& address, Reply reply, std::string bytes)
    : reply_(reply), bytes_(std::move(bytes)) {
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  const std::size_t offset = address.abstract ? 1 : 0;
  if (offset + address.name.size() + 1 > sizeof sa.sun_path) return;
  std::memcpy(sa.sun_path + offset, address.name.data(), address.name.size());
  // An abstract name starts after a zero byte and has no terminator, since its length is part of
  // the name. Both "ab" as abstract (1+2+0) and "/a" as a path (0+2+1) count 3 bytes.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             address.name.size() + (address.abstract ? 0 : 1));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), length) != 0 || ::listen(fd, 16) != 0 ||
      ::pipe2(stop_, O_CLOEXEC) != 0) {
    ::close(fd);
    return;
  }
  // Set before the thread starts, because Serve reads it; the destructor also takes it as the sign
  // that there is a thread to join.
  listener_ = fd;
  thread_ = std::thread([this] { Serve(); });
}

SocketServer::~SocketServer() {
  if (listener_ < 0) return;
  [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
  thread_.join();
  ::close(listener_);
  ::close(stop_[0]);
  ::close(stop_[1]);
}

std::string SocketServer::Received() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void SocketServer::Serve() {
  std::vector<int> held;
  for (;;) {
    pollfd waits[2] = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;
    if (waits[0].revents != 0) break;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    if (reply_ == Reply::Close) {
      ::close(client);
      continue;
    }
    // Answered clients stay open as well, until the server stops, so they see the bytes but no end
    // of stream.
    held.push_back(client);
    if (reply_ == Reply::Hold) continue;
    pollfd spoken{client, POLLIN, 0};
    char buffer[256];
    // A client that stays silent for 5 seconds gets the bytes anyway, and received_ keeps its
    // earlier value.
    if (::poll(&spoken, 1, 5000) == 1) {
      const ssize_t n = ::read(client, buffer, sizeof buffer);
      const std::lock_guard<std::mutex> lock(mutex_);
      received_.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    [[maybe_unused]] const ssize_t n = ::write(client, bytes_.data(), bytes_.size());
  }
  for (const int fd : held) ::close(fd);
}
