/*
 * Plain arithmetic and one test on the figures handed in, with no state between calls.
 */
#include "engine/PassPlan.h"

#include "platform/Rounding.h"

bool WantsAnotherPass(std::int32_t passesLeft, std::uint32_t availPhysMb, std::int32_t targetMb,
                      bool aborted) {
  return passesLeft > 1 && static_cast<std::int64_t>(availPhysMb) < targetMb && !aborted;
}

std::int32_t ToFreeTargetMb(std::uint32_t totalPhysMb, double fraction) {
  return static_cast<std::int32_t>(RoundHalfEven(static_cast<long double>(totalPhysMb) * fraction));
}

// On 16,000 Mb a target of 2,000 becomes 2,800; on 1,050 Mb the step of 52.5 rounds to 52.
std::int32_t RaisedTargetMb(std::int32_t targetMb, std::uint32_t totalPhysMb) {
  return targetMb + static_cast<std::int32_t>(
                        RoundHalfEven(static_cast<long double>(totalPhysMb) / 100 * 5));
}
