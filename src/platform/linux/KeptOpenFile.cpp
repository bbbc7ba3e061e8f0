#include "platform/linux/KeptOpenFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/linux/WholeFile.h"

namespace {

// Holds /proc/meminfo and a cgroup's memory.stat in one read.
constexpr std::size_t kFirstBufferSize = 4096;

}  // namespace

KeptOpenFile::KeptOpenFile(const std::string& path) : fd_(OpenRegularFile(AT_FDCWD, path)) {}

KeptOpenFile::KeptOpenFile(KeptOpenFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)) {}

KeptOpenFile& KeptOpenFile::operator=(KeptOpenFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

KeptOpenFile::~KeptOpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string_view KeptOpenFile::Read() {
  if (fd_ < 0) return {};
  if (buffer_.empty()) buffer_.resize(kFirstBufferSize);
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer_.data(), buffer_.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    // Less than the buffer holds is the whole text; a full buffer may have more after it.
    if (static_cast<std::size_t>(n) < buffer_.size()) return {buffer_.data(), static_cast<std::size_t>(n)};
    buffer_.resize(buffer_.size() * 2);
  }
}
