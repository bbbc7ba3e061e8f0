#pragma once
#include <cstdint>

// The decisions an optimization makes between its balloon passes, the same for the
// window and the unattended run.

// Another pass follows while passes remain, free physical memory is still below the
// target (compared signed: a target of 0 is never missed) and nobody aborted.
bool WantsAnotherPass(std::int32_t passesLeft, std::uint32_t availPhysMb, std::int32_t targetMb,
                      bool aborted);

// The window's target: that share of physical memory, rounded half to even.
std::int32_t ToFreeTargetMb(std::uint32_t totalPhysMb, double fraction);

// The window's target for its next pass: 5 % of physical memory higher, the step
// rounded half to even.
std::int32_t RaisedTargetMb(std::int32_t targetMb, std::uint32_t totalPhysMb);
