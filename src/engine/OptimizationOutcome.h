#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ProgramSizes.h"

#include "platform/SwapInRam.h"

// The figures an optimization is judged by, in bytes, as the window shows them.
struct MemoryFigures {
  std::uint64_t AvailPhys = 0;
  std::uint64_t SwapUsed = 0;
  std::uint64_t Cache = 0;
};

// Why an optimization ended.
enum class OptimizationEnd {
  TargetReached,    // free memory reached the target
  NoMoreGiven,      // the passes ran out, or the system refused the balloon more memory
  SafetyReserve,    // growing further would have left less than the safety reserve
  Cancelled,        // Cancel, Esc, or the program's end
};

// What one optimization achieved: the figures before its first pass and after its
// last, and why it ended. Differences count only gains: a figure that went the other
// way counts as nothing.
struct TOptimizationOutcome {
  MemoryFigures Before;
  MemoryFigures After;
  OptimizationEnd End = OptimizationEnd::TargetReached;
  // Asked for as much as could be had: reaching the safety reserve is its completion.
  bool Maximum = false;
  std::int32_t Seconds = 0;
  // Compressed swap as the run left it.
  SwapInRam CompressedSwap;
  // The RAM compressed swap took on during the run.
  std::uint64_t SwapRamTaken = 0;
  // The programs that gave up the most memory, largest first; empty when unknown.
  std::vector<ProgramSize> GaveUpMost;

  std::uint64_t Freed() const { return Gain(Before.AvailPhys, After.AvailPhys); }
  std::uint64_t MovedToSwap() const { return Gain(Before.SwapUsed, After.SwapUsed); }
  std::uint64_t CacheDropped() const { return Gain(After.Cache, Before.Cache); }

 private:
  static std::uint64_t Gain(std::uint64_t from, std::uint64_t to) { return to > from ? to - from : 0; }
};

// The status line: the completion text, or what stopped the run, and what was freed in
// the display unit ("Mb" or "Kb", divisor the bytes per unit), e.g.
// "Optimization completed in 3 seconds. Freed 812 Mb."
std::string OutcomeHeadline(const TOptimizationOutcome& outcome, std::uint64_t divisor,
                            const std::string& unit);

// The full account in the same unit: what was freed, moved to swap and dropped from the
// cache, the figures before and after, why it ended and who gave up the most (a
// program whose share is less than one unit is left out).
std::string OutcomeAccount(const TOptimizationOutcome& outcome, std::uint64_t divisor,
                           const std::string& unit);

// The account's short form, for a tooltip line of little room: "Freed 812 Mb (target
// reached)", or without the reason "Freed 812 Mb".
std::string OutcomeShort(const TOptimizationOutcome& outcome, std::uint64_t divisor,
                         const std::string& unit, bool withReason);
