#include "platform/linux/HelpFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace {

// Up to `limit` + 1 bytes of an open file, so that the caller sees whether it is longer.
std::string ReadAtMost(int fd, std::size_t sizeHint, std::size_t limit) {
  std::string bytes;
  bytes.reserve(std::min(sizeHint, limit) + 1);
  char chunk[65536];
  while (bytes.size() <= limit) {
    const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, limit + 1 - bytes.size()));
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace

OpenedHelpFile::~OpenedHelpFile() {
  if (fd_ >= 0) ::close(fd_);
}

HelpFile OpenedHelpFile::Read() && {
  const std::string bytes = ReadAtMost(fd_, static_cast<std::size_t>(Stamp.Size), kMaxHelpFileSize);
  ::close(fd_);
  fd_ = -1;
  if (bytes.size() <= kMaxHelpFileSize) return ParseHelpFile(bytes);

  const std::string_view within = std::string_view(bytes).substr(0, kMaxHelpFileSize);
  const std::size_t end = within.rfind('\n');
  const std::string_view lines = end == std::string_view::npos ? std::string_view() : within.substr(0, end + 1);
  HelpFile file = ParseHelpFile(lines);
  const int stop = static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1;
  file.Problems.push_back({stop, "the file is larger than 4 MiB; skipped from here on"});
  return file;
}

std::optional<OpenedHelpFile> OpenHelpFile(const std::string& path) {
  // Links are followed: an installed help may well be one, and a user may link a help
  // into the settings folder. What a link leads to is read with the user's own rights
  // and shown to that user only, and the kernel already refuses another user's link in
  // a shared sticky folder; the danger of a name planted there is a FIFO or a device
  // that blocks, which O_NONBLOCK and the check after the open take care of.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return OpenedHelpFile(fd, {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec});
}
