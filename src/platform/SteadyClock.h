/*
 * Reads a monotonic clock in whole milliseconds; only the difference between two readings means
 * anything.
 */
#pragma once
#include <chrono>

#include "platform/Clock.h"

class SteadyClock : public IClock {
 public:
  std::int64_t NowMs() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};
