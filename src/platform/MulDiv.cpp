/*
 * Calculates on 64-bit magnitudes and restores the sign last, so that positive and negative
 * results round alike.
 */
#include "platform/MulDiv.h"

#include <limits>

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
  if (denominator == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  // Magnitudes fit: |product| <= 2^62 and |denominator| <= 2^31.
  const std::int64_t magnitude = product < 0 ? -product : product;
  const std::int64_t divisor = denominator < 0 ? -static_cast<std::int64_t>(denominator) : denominator;
  std::int64_t quotient = magnitude / divisor;
  // For 7 * 1 / 2 the quotient is 3 and the remainder 1; twice 1 reaches 2, so it becomes 4.
  if (2 * (magnitude % divisor) >= divisor) ++quotient;
  const std::int64_t result = (product < 0) != (denominator < 0) ? -quotient : quotient;
  if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min())
    return -1;
  return static_cast<std::int32_t>(result);
}
