#pragma once
#include <algorithm>
#include <chrono>

// The shortest of `rounds` runs of f, in seconds: the run least disturbed by whatever
// else the machine does.
template <typename F>
double BestTime(int rounds, F f) {
  using Clock = std::chrono::steady_clock;
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const Clock::time_point start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}
