#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/linux/Descriptor.h"
#include "platform/linux/TimedLock.h"
#include "support/TempFiles.h"

namespace {

using std::chrono::milliseconds;

// flock belongs to an open file description: two opens of one file in this process
// stand for two processes.
Descriptor OpenLockFile(const TempDir& dir) {
  return Descriptor(::open(dir.File("lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

milliseconds Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
}

// A holder that never lets go costs the whole wait and no more. The bound is far
// above the wait for a loaded machine, and far below ten times the wait, which a
// deadline computed wrongly would cost.
TEST(TimedLock, StuckHolderIsWaitedOnForTheWaitOnly) {
  TempDir dir;
  const Descriptor holder = OpenLockFile(dir);
  ASSERT_EQ(::flock(holder.Fd(), LOCK_EX), 0);
  for (const milliseconds wait : {milliseconds(0), milliseconds(1000)}) {
    SCOPED_TRACE(wait.count());
    const Descriptor waiter = OpenLockFile(dir);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(LockWithin(waiter.Fd(), wait), EWOULDBLOCK);
    const milliseconds took = Since(start);
    EXPECT_GE(took, wait);
    EXPECT_LT(took, wait + milliseconds(3000));
  }
}

// A lock let go during the wait is taken, and is then this descriptor's.
TEST(TimedLock, LockLetGoDuringTheWaitIsTaken) {
  TempDir dir;
  const int holder = ::open(dir.File("lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  std::thread release([holder] {
    std::this_thread::sleep_for(milliseconds(100));
    ::close(holder);
  });
  const Descriptor waiter = OpenLockFile(dir);
  EXPECT_EQ(LockWithin(waiter.Fd(), milliseconds(60000)), 0);
  release.join();
  const Descriptor other = OpenLockFile(dir);
  EXPECT_NE(::flock(other.Fd(), LOCK_EX | LOCK_NB), 0);
}

// Any failure but a held lock ends the wait at once with its error.
TEST(TimedLock, OtherFailuresEndTheWaitAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LockWithin(-1, milliseconds(60000)), EBADF);
  EXPECT_LT(Since(start), milliseconds(3000));
}

}  // namespace
