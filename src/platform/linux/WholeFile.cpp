/*
 * Opens files that must be regular and reads descriptors to their end. ReadWholeFile by path joins
 * both steps and closes what it opened, while the forms taking a descriptor leave it open.
 */
#include "platform/linux/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int OpenRegularFile(int dirFd, const std::string& path, int flags, struct stat* info) {
  int fd;
  do fd = ::openat(dirFd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EINVAL;
    return -1;
  }
  if (info != nullptr) *info = st;
  return fd;
}

std::optional<std::string> ReadToEnd(int fd) {
  std::string text;
  char chunk[65536];
  for (;;) {
    // Reads until 0 comes back rather than relying on the size, which /proc reports as 0.
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = OpenRegularFile(AT_FDCWD, path);
  if (fd < 0) return {};
  std::string text = ReadWholeFile(fd);
  ::close(fd);
  return text;
}

std::string ReadWholeFile(int fd) { return ReadToEnd(fd).value_or(std::string()); }
