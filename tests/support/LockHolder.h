#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/ProfileParser.h"

// Another writer of this user: a child process that sets one entry of a profile file,
// taking its lock in lockFolder, and stops half-way (its copy made, the file not yet
// replaced) until it is released or holdFor has passed. The constructor returns once
// the child holds the lock.
class LockHolder {
 public:
  LockHolder(const std::string& path, const std::string& lockFolder, const profile::Entry& entry,
             std::chrono::milliseconds holdFor);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Holding() const { return holding_; }
  // Lets the write finish and returns the child's result (0: written).
  int Finish();

 private:
  pid_t pid_ = -1;
  int release_ = -1;  // the write end of the child's release pipe
  bool holding_ = false;
  int result_ = -1;
};
