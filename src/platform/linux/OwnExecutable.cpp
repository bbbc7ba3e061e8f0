/*
 * Reads the /proc/self/exe link into a buffer that doubles until the target leaves at least one
 * byte of it unused.
 */
#include "platform/linux/OwnExecutable.h"

#include <unistd.h>

std::string OwnExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);  // it may have been cut short
  }
}
