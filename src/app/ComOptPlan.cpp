/*
 * Turns the percentage and switch texts into a target in megabytes and a pass count; without a
 * percentage the defaults stand, whatever the switch.
 */
#include "app/ComOptPlan.h"

#include "platform/Rounding.h"
#include "platform/WholeNumber.h"

ComOptPlan PlanComOpt(std::uint32_t totalPhysMb, const std::string& percentArg,
                      const std::string& switchArg) {
  ComOptPlan plan;
  if (percentArg.empty()) return plan;

  plan.PassesLeft = (switchArg == "/F" || switchArg == "/f") ? 3 : 1;

  float fraction;
  try {
    const std::int32_t percent = StrToInt(percentArg);
    fraction = (percent < 1 || percent > 100) ? 1.0f : static_cast<float>(percent / 100.0L);
  } catch (const EConvertError&) {
    fraction = 0.1f;
  }
  const std::int64_t target = RoundHalfEven(static_cast<long double>(totalPhysMb) * fraction);
  // Zero would ask for a maximal pass: 1% of 40 MB rounds to 0 and becomes 1.
  plan.TargetMb = target == 0 ? 1 : static_cast<std::int32_t>(target);
  return plan;
}
