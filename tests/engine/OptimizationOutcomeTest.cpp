#include "engine/OptimizationOutcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MiB = 1048576;

TOptimizationOutcome Outcome(OptimizationEnd end, bool maximum, std::int32_t seconds) {
  TOptimizationOutcome o;
  o.Before = {1200 * MiB, 100 * MiB, 400 * MiB};
  o.After = {2012 * MiB, 750 * MiB, 250 * MiB};
  o.End = end;
  o.Maximum = maximum;
  o.Seconds = seconds;
  return o;
}

// The status line keeps the completion text where the run did what was asked, says what
// stopped it otherwise, and adds what was freed in the unit shown.
TEST(OptimizationOutcome, HeadlineSaysHowTheRunEndedAndWhatItFreed) {
  const struct {
    OptimizationEnd end;
    bool maximum;
    std::int32_t seconds;
    std::uint64_t divisor;
    const char* unit;
    const char* text;
  } cases[] = {
      {OptimizationEnd::TargetReached, false, 3, MiB, "Mb", "Optimization completed in 3 seconds. Freed 812 Mb."},
      {OptimizationEnd::NoMoreGiven, false, 1, MiB, "Mb", "Optimization completed in 1 second. Freed 812 Mb."},
      {OptimizationEnd::TargetReached, false, 0, 1024, "Kb", "Optimization completed in 0 seconds. Freed 831488 Kb."},
      {OptimizationEnd::SafetyReserve, false, 2, MiB, "Mb",
       "Optimization stopped at the safety reserve after 2 seconds. Freed 812 Mb."},
      // As much as could be had: the reserve is where such a run completes.
      {OptimizationEnd::SafetyReserve, true, 2, MiB, "Mb", "Optimization completed in 2 seconds. Freed 812 Mb."},
      {OptimizationEnd::Cancelled, false, 5, MiB, "Mb", "Optimization cancelled after 5 seconds. Freed 812 Mb."},
      {OptimizationEnd::Cancelled, true, 5, MiB, "Mb", "Optimization cancelled after 5 seconds. Freed 812 Mb."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OutcomeHeadline(Outcome(c.end, c.maximum, c.seconds), c.divisor, c.unit), c.text);
  }
}

TEST(OptimizationOutcome, AccountNamesEveryFigureTheReasonAndWhoGaveUp) {
  TOptimizationOutcome o = Outcome(OptimizationEnd::TargetReached, false, 3);
  EXPECT_EQ(OutcomeAccount(o, MiB, "Mb"),
            "Freed 812 Mb of physical memory (free 1200 Mb before, 2012 Mb after); 650 Mb moved to "
            "swap, 150 Mb of cache dropped. It ended because the target was reached.");
  o.End = OptimizationEnd::SafetyReserve;
  o.CompressedSwap = {true, false, 260 * MiB, 900 * MiB, 1024 * MiB, 1024 * MiB};
  o.SwapRamTaken = 200 * MiB;
  o.GaveUpMost = {{"firefox", 400 * MiB}, {"code", 120 * MiB}};
  EXPECT_EQ(OutcomeAccount(o, MiB, "Mb"),
            "Freed 812 Mb of physical memory (free 1200 Mb before, 2012 Mb after); 650 Mb moved to "
            "swap, 150 Mb of cache dropped. Compressed swap now holds 900 Mb in 260 Mb of RAM (200 Mb "
            "more than before). It ended because the safety reserve was reached. Gave up the most: "
            "firefox 400 Mb, code 120 Mb.");
}

// Compressed swap is told as what it holds in how much RAM, never as a share of what was
// freed: the RAM it took on can exceed the freed figure, and inside a cgroup it is the
// host's. Where it holds nothing, or takes no RAM known, the account leaves it out.
TEST(OptimizationOutcome, CompressedSwapIsToldAsWhatItHoldsInHowMuchRam) {
  const char* const figures =
      "Freed 0 Mb of physical memory (free 1200 Mb before, 1200 Mb after); 0 Mb moved to swap, 0 Mb "
      "of cache dropped.";
  const struct {
    const char* name;
    std::uint64_t stored, ramUsed, taken;
    bool fromHost;
    const char* sentence;
  } cases[] = {
      // No compressed swap, or a zram device whose mm_stat could not be read.
      {"no RAM known", 0, 0, 0, false, ""},
      {"held from before, nothing taken on", 300 * MiB, 100 * MiB, 0, false,
       " Compressed swap now holds 300 Mb in 100 Mb of RAM."},
      // Freed 0 Mb while the swap took 102 Mb on: no "of it" that would make 102 a part of 0.
      {"taken on while nothing was freed", 376 * MiB, 110 * MiB, 102 * MiB, false,
       " Compressed swap now holds 376 Mb in 110 Mb of RAM (102 Mb more than before)."},
      {"inside a cgroup", 376 * MiB, 110 * MiB, 102 * MiB, true,
       " Compressed swap now holds 376 Mb in 110 Mb of RAM (102 Mb more than before), from the "
       "host's memory."},
      {"inside a cgroup, nothing taken on", 300 * MiB, 100 * MiB, 0, true,
       " Compressed swap now holds 300 Mb in 100 Mb of RAM, from the host's memory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TOptimizationOutcome o;
    o.Before = o.After = {1200 * MiB, 0, 0};
    o.CompressedSwap.Zram = true;
    o.CompressedSwap.Stored = c.stored;
    o.CompressedSwap.RamUsed = c.ramUsed;
    o.CompressedSwap.FromHost = c.fromHost;
    o.SwapRamTaken = c.taken;
    EXPECT_EQ(OutcomeAccount(o, MiB, "Mb"),
              std::string(figures) + c.sentence + " It ended because the target was reached.");
  }
}

// Each of the four endings has its own reason, in the account's sentence and in the
// tray's short line; a run that the system gave no more must not read "target reached".
TEST(OptimizationOutcome, EachEndingHasItsOwnReason) {
  const struct {
    OptimizationEnd end;
    const char* sentence;
    const char* brief;
  } cases[] = {
      {OptimizationEnd::TargetReached, "the target was reached", "target reached"},
      {OptimizationEnd::NoMoreGiven, "the system gave no more", "no more given"},
      {OptimizationEnd::SafetyReserve, "the safety reserve was reached", "safety reserve"},
      {OptimizationEnd::Cancelled, "it was cancelled", "cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brief);
    // As much as could be had changes the headline at the reserve, never the reason.
    for (const bool maximum : {false, true}) {
      const TOptimizationOutcome o = Outcome(c.end, maximum, 3);
      const std::string account = OutcomeAccount(o, MiB, "Mb");
      EXPECT_EQ(account.substr(account.find(" It ended")), std::string(" It ended because ") + c.sentence + ".");
      EXPECT_EQ(OutcomeShort(o, MiB, "Mb", true), std::string("Freed 812 Mb (") + c.brief + ")");
      EXPECT_EQ(OutcomeShort(o, MiB, "Mb", false), "Freed 812 Mb");
    }
  }
}

// The list of who gave up memory speaks the account's unit, leaves out what is less than
// one of it, and shows other users' names as text.
TEST(OptimizationOutcome, WhoGaveUpFollowsTheUnitAndShowsNamesAsText) {
  TOptimizationOutcome o = Outcome(OptimizationEnd::NoMoreGiven, false, 3);
  const struct {
    std::vector<ProgramSize> gaveUp;
    std::uint64_t divisor;
    const char* unit;
    std::string ending;
  } cases[] = {
      {{{"bighold", 264 * MiB + 512 * 1024}, {"Isolated Web Co", 2 * MiB}}, MiB, "Mb",
       " Gave up the most: bighold 264 Mb, Isolated Web Co 2 Mb."},
      {{{"bighold", 264 * MiB + 512 * 1024}, {"Isolated Web Co", 2 * MiB}}, 1024, "Kb",
       " Gave up the most: bighold 270848 Kb, Isolated Web Co 2048 Kb."},
      {{{"bighold", 264 * MiB}, {"small", MiB - 1}}, MiB, "Mb", " Gave up the most: bighold 264 Mb."},
      {{{"small", MiB - 1}}, MiB, "Mb", ""},
      {{{"small", MiB - 1}}, 1024, "Kb", " Gave up the most: small 1023 Kb."},
      {{{"<b>x\xC2\x9B\xE2\x80\xAEy</b>", 3 * MiB}}, MiB, "Mb", " Gave up the most: <b>x??y</b> 3 Mb."},
      {{}, MiB, "Mb", ""},
  };
  const std::string reason = "It ended because the system gave no more.";
  for (const auto& c : cases) {
    o.GaveUpMost = c.gaveUp;
    const std::string account = OutcomeAccount(o, c.divisor, c.unit);
    const auto at = account.find(reason);
    ASSERT_NE(at, std::string::npos) << account;
    EXPECT_EQ(account.substr(at + reason.size()), c.ending);
  }
}

// A figure that moved the other way (more free before than after, swap emptied, cache
// grown) counts as nothing, never as a huge unsigned difference.
TEST(OptimizationOutcome, FiguresThatWentTheOtherWayCountAsNothing) {
  TOptimizationOutcome o;
  o.Before = {2000 * MiB, 700 * MiB, 100 * MiB};
  o.After = {1000 * MiB, 100 * MiB, 900 * MiB};
  EXPECT_EQ(o.Freed(), 0u);
  EXPECT_EQ(o.MovedToSwap(), 0u);
  EXPECT_EQ(o.CacheDropped(), 0u);
  EXPECT_EQ(OutcomeShort(o, MiB, "Mb", false), "Freed 0 Mb");
}

}  // namespace
