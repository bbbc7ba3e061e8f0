/*
 * Puts one finished outcome into words at three lengths: a headline, a full account and a short
 * form. Each takes its differences from the outcome's own gain methods and prints amounts in the
 * caller's unit through one helper, so the texts agree on the figures. The account and the short
 * form also share one table of reasons, while the headline words the ending itself.
 */
#include "engine/OptimizationOutcome.h"

#include "engine/ShownName.h"

namespace {

// Whole units, rounded down: 1,572,864 bytes with a divisor of 1,048,576 give 1. A divisor of 0
// prints the bytes undivided.
std::string Amount(std::uint64_t bytes, std::uint64_t divisor, const std::string& unit) {
  return std::to_string(divisor != 0 ? bytes / divisor : bytes) + " " + unit;
}

std::string Seconds(std::int32_t seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// Why the run ended: as the end of a sentence, and in short.
struct ReasonText {
  const char* sentence;
  const char* brief;
};

ReasonText Reason(OptimizationEnd end) {
  switch (end) {
    case OptimizationEnd::TargetReached:
      return {"the target was reached", "target reached"};
    case OptimizationEnd::NoMoreGiven:
      return {"the system gave no more", "no more given"};
    case OptimizationEnd::SafetyReserve:
      return {"the safety reserve was reached", "safety reserve"};
    case OptimizationEnd::Cancelled:
      return {"it was cancelled", "cancelled"};
  }
  // Reached only by a value outside the enumerators; empty strings rather than null pointers,
  // since callers append them to a std::string.
  return {"", ""};
}

}  // namespace

std::string OutcomeHeadline(const TOptimizationOutcome& outcome, std::uint64_t divisor,
                            const std::string& unit) {
  std::string text;
  switch (outcome.End) {
    case OptimizationEnd::SafetyReserve:
      // Only a run with a target reports the reserve as a stop; with Maximum set, control falls
      // through to the completed wording.
      if (!outcome.Maximum) {
        text = "Optimization stopped at the safety reserve after " + Seconds(outcome.Seconds) + ".";
        break;
      }
      [[fallthrough]];
    case OptimizationEnd::TargetReached:
    case OptimizationEnd::NoMoreGiven:
      text = "Optimization completed in " + Seconds(outcome.Seconds) + ".";
      break;
    case OptimizationEnd::Cancelled:
      text = "Optimization cancelled after " + Seconds(outcome.Seconds) + ".";
      break;
  }
  // Added for every ending, so a cancelled run also tells what it had freed by then.
  return text + " Freed " + Amount(outcome.Freed(), divisor, unit) + ".";
}

std::string OutcomeAccount(const TOptimizationOutcome& outcome, std::uint64_t divisor,
                           const std::string& unit) {
  const auto amount = [&](std::uint64_t bytes) { return Amount(bytes, divisor, unit); };
  std::string text = "Freed " + amount(outcome.Freed()) + " of physical memory (free " +
                     amount(outcome.Before.AvailPhys) + " before, " + amount(outcome.After.AvailPhys) +
                     " after); " + amount(outcome.MovedToSwap()) + " moved to swap, " +
                     amount(outcome.CacheDropped()) + " of cache dropped.";
  // Not a share of what was freed: pages pushed into compressed swap stay in RAM, and
  // inside a cgroup that RAM is the host's, not the cgroup's.
  const SwapInRam& swap = outcome.CompressedSwap;
  if (swap.RamUsed != 0) {
    text += " Compressed swap now holds " + amount(swap.Stored) + " in " + amount(swap.RamUsed) + " of RAM";
    if (outcome.SwapRamTaken != 0) text += " (" + amount(outcome.SwapRamTaken) + " more than before)";
    if (swap.FromHost) text += ", from the host's memory";
    text += ".";
  }
  // The std::string is needed: two C strings cannot be joined with +.
  text += std::string(" It ended because ") + Reason(outcome.End).sentence + ".";
  std::string gaveUp;
  for (const ProgramSize& program : outcome.GaveUpMost) {
    // Amount rounds down, so a program below one unit would read as 0: with a divisor of
    // 1,048,576, one of 900,000 bytes is skipped.
    if (divisor != 0 && program.Bytes < divisor) continue;
    // The lead-in goes in with the first program that is shown, so the sentence is missing
    // altogether when the list is empty or all are skipped.
    gaveUp += (gaveUp.empty() ? " Gave up the most: " : ", ") + ShownName(program.Name) + " " + amount(program.Bytes);
  }
  if (!gaveUp.empty()) text += gaveUp + ".";
  return text;
}

std::string OutcomeShort(const TOptimizationOutcome& outcome, std::uint64_t divisor,
                         const std::string& unit, bool withReason) {
  std::string text = "Freed " + Amount(outcome.Freed(), divisor, unit);
  if (withReason) text += std::string(" (") + Reason(outcome.End).brief + ")";
  return text;
}
