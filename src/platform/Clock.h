#pragma once
#include <cstdint>

// The time an optimization is measured with. Only differences between two readings
// matter, so the real clock is a steady one that no change of the system time moves.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::int64_t NowMs() const = 0;
};
