#pragma once
#include <time.h>

#include <algorithm>
#include <chrono>
#include <utility>

// The least disturbed of `rounds` runs of `run`: the result whose figure(result) is the
// smallest. Whatever else the machine does can only add to a figure.
template <typename Run, typename Figure>
auto BestOf(int rounds, Run run, Figure figure) {
  auto best = run();
  for (int i = 1; i < rounds; ++i) {
    auto next = run();
    if (figure(next) < figure(best)) best = std::move(next);
  }
  return best;
}

// The CPU time this process has used, for figures that should not count waiting.
struct ProcessCpuClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ProcessCpuClock>;
  static constexpr bool is_steady = true;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  }
};

// How long one run of f takes on Clock, in seconds.
template <typename Clock = std::chrono::steady_clock, typename F>
double TimeOf(F&& f) {
  const typename Clock::time_point start = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The shortest of `rounds` runs of f, in seconds.
template <typename Clock = std::chrono::steady_clock, typename F>
double BestTime(int rounds, F f) {
  return BestOf(rounds, [&] { return TimeOf<Clock>(f); }, [](double seconds) { return seconds; });
}
