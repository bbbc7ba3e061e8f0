/*
 * Forks a child that begins a profile write and pauses inside it, using two pipes as the
 * handshake. The child sends a byte on one once its copy is made, then polls the other until the
 * parent closes its end or the time runs out. Finish closes that end and reaps the child, and
 * destruction goes through it too.
 */
#include "support/LockHolder.h"

#include <poll.h>
#include <unistd.h>

#include "platform/ProfileFile.h"
#include "support/TempFiles.h"

LockHolder::LockHolder(const std::string& path, const std::string& lockFolder, const profile::Entry& entry,
                       std::chrono::milliseconds holdFor) {
  int held[2], release[2];
  if (::pipe(held) != 0) return;
  if (::pipe(release) != 0) {
    ::close(held[0]);
    ::close(held[1]);
    return;
  }
  pid_ = StartChild([&] {
    ::close(held[0]);
    ::close(release[1]);
    TProfileFile ini(path);
    ini.LockFolder = lockFolder;
    ini.AfterTemporaryCreated = [&](const std::string&) {
      pollfd wait{release[0], POLLIN, 0};
      if (::write(held[1], "h", 1) != 1 || ::poll(&wait, 1, static_cast<int>(holdFor.count())) < 0) ::_exit(1);
    };
    ini.WriteStrings({entry});
    return 0;
  });
  ::close(held[1]);
  ::close(release[0]);
  release_ = release[1];
  char h;
  // The parent's own held[1] is closed by now, so a child that dies early makes read return 0
  // rather than block.
  holding_ = pid_ > 0 && ::read(held[0], &h, 1) == 1;
  ::close(held[0]);
}

int LockHolder::Finish() {
  if (release_ >= 0) {
    ::close(release_);  // the child's poll sees the end of the pipe
    release_ = -1;
  }
  if (pid_ > 0) {
    result_ = WaitForChild(pid_);
    pid_ = -1;
  }
  return result_;
}

LockHolder::~LockHolder() { Finish(); }
