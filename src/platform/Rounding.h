#pragma once
#include <cmath>
#include <cstdint>

// Nearest integer, an exact half to the even neighbour, in extended precision
// (long double under the default rounding mode).
inline std::int64_t RoundHalfEven(long double value) { return std::llrint(value); }

// part / whole * 100, rounded half to even; 0 when whole is 0.
inline std::uint8_t PercentOf(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return 0;
  const long double ratio = static_cast<long double>(part) / static_cast<long double>(whole);
  const std::int64_t pct = RoundHalfEven(ratio * 100.0L);
  return static_cast<std::uint8_t>(pct < 0 ? 0 : pct > 100 ? 100 : pct);
}
