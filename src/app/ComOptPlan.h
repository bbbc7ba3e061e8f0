#pragma once
#include <cstdint>
#include <string>

// What an unattended run aims at, from its percentage and switch arguments.
struct ComOptPlan {
  std::int32_t PassesLeft = 1;
  std::int32_t TargetMb = 0;  // 0: one maximal pass
};

// percentArg and switchArg are the second and third command-line arguments ("" when absent).
ComOptPlan PlanComOpt(std::uint32_t totalPhysMb, const std::string& percentArg,
                      const std::string& switchArg);
