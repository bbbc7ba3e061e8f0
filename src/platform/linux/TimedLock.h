#pragma once
#include <chrono>

// Takes the exclusive flock of fd, trying every few milliseconds until wait has
// passed: a holder of ours keeps such a lock only for a moment, and one that keeps it
// longer is taken for a stuck one rather than waited on. 0 once the lock is held,
// EWOULDBLOCK when the wait ran out, else the error that stopped it.
int LockWithin(int fd, std::chrono::milliseconds wait);
