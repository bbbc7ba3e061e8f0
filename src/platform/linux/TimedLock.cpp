/*
 * Polls a non-blocking flock against a steady-clock deadline, so a wait of zero still makes one
 * try.
 */
#include "platform/linux/TimedLock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

int LockWithin(int fd, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept at once, as later calls may change errno.
    const int error = errno;
    if ((error != EWOULDBLOCK && error != EINTR) || std::chrono::steady_clock::now() >= deadline)
      return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}
