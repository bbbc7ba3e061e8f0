/*
 * Pins down when a low-memory warning starts, stays and ends. A pressure figure is first graded
 * against its limit; the grade then goes, with the free percentage, the limits, the previous state
 * and the time, into a decision that names a step and the next state. The caller carries that
 * state from call to call, as the last test does, since both the running episode and the time of
 * the last notice live in it. Time is passed in as milliseconds, so no test waits.
 */
#include <gtest/gtest.h>

#include "engine/LowMemoryWarning.h"

namespace {

constexpr std::int64_t kMinute = 60'000;
// Late enough that the oldest notice in the table, 30 minutes back, still falls at a positive
// time, minute 70.
constexpr std::int64_t kNow = 100 * kMinute;

TEST(LowMemoryWarning, PressureLevelAgainstItsThreshold) {
  const struct {
    std::optional<double> pressure;
    int above;
    PressureLevel level;
  } cases[] = {
      {std::nullopt, 10, PressureLevel::Calm},  // no figure on this system
      {0.0, 10, PressureLevel::Calm},
      {4.99, 10, PressureLevel::Calm},
      {5.0, 10, PressureLevel::Raised},  // half of the threshold holds an episode
      {10.0, 10, PressureLevel::Raised},  // "above" is strict
      {10.01, 10, PressureLevel::High},
      {100.0, 10, PressureLevel::High},
      {100.0, 0, PressureLevel::Calm},  // 0 leaves the signal out
      {7.5, 15, PressureLevel::Raised},
      {7.4, 15, PressureLevel::Calm},  // half of an odd limit is not rounded down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pressure.value_or(-1) << " against " << c.above);
    EXPECT_EQ(PressureLevelOf(c.pressure, c.above), c.level);
  }
}

enum Expect { Keep, Warn, Quiet, Clear };

struct DecisionCase {
  const char* name;
  int freePct;
  PressureLevel pressure;
  bool active;
  // An age in milliseconds counted back from kNow, not a point in time; 0 is a notice given at
  // this very moment.
  std::optional<std::int64_t> sinceNotice;  // none: never warned
  Expect expect;
};

TEST(LowMemoryWarning, DecisionTable) {
  using enum PressureLevel;
  const WarningThresholds limits;  // 5 % free, 10 % pressure
  const DecisionCase cases[] = {
      {"plenty free, calm", 50, Calm, false, std::nullopt, Keep},
      {"at the free threshold is not below it", 5, Calm, false, std::nullopt, Keep},
      {"free below the threshold warns", 4, Calm, false, std::nullopt, Warn},
      {"nothing free warns", 0, Calm, false, std::nullopt, Warn},
      {"pressure above warns although plenty is free", 60, High, false, std::nullopt, Warn},
      {"raised pressure alone does not warn", 60, Raised, false, std::nullopt, Keep},
      {"a notice five minutes old allows a new one", 3, Calm, false, 5 * kMinute, Warn},
      {"a recent notice: raised without a notice", 3, Calm, false, 5 * kMinute - 1, Quiet},
      {"a recent notice and pressure: raised quietly", 40, High, false, kMinute, Quiet},
      {"a raised warning stays while memory stays low", 2, High, true, 0, Keep},
      {"free back to the threshold holds the episode", 5, Calm, true, kMinute, Keep},
      {"free one point above still holds it", 6, Calm, true, kMinute, Keep},
      {"free two points above ends it", 7, Calm, true, kMinute, Clear},
      {"pressure between half and threshold holds it", 50, Raised, true, kMinute, Keep},
      {"pressure high holds it", 50, High, true, kMinute, Keep},
      {"pressure below half ends it", 50, Calm, true, kMinute, Clear},
      {"an old notice does not repeat within an episode", 1, High, true, 30 * kMinute, Keep},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    WarningState before{c.active, std::nullopt};
    if (c.sinceNotice) before.LastNoticeMs = kNow - *c.sinceNotice;
    const WarningDecision d = DecideWarning(limits, c.freePct, c.pressure, before, kNow);
    switch (c.expect) {
      case Keep:
        EXPECT_EQ(d.Step, WarningStep::Keep);
        // The whole state must come back untouched, even when the last notice is 30 minutes old.
        EXPECT_EQ(d.Next, before);
        break;
      case Warn:
        EXPECT_EQ(d.Step, WarningStep::Warn);
        EXPECT_EQ(d.Next, (WarningState{true, kNow}));
        break;
      case Quiet:
        EXPECT_EQ(d.Step, WarningStep::WarnQuietly);
        // The old notice time survives because nothing was shown: recording kNow here would let a
        // silent episode delay the next real notice.
        EXPECT_EQ(d.Next, (WarningState{true, before.LastNoticeMs}));
        break;
      case Clear:
        EXPECT_EQ(d.Step, WarningStep::Clear);
        // Ending an episode must not forget the last notice, or memory dipping again a minute
        // later would give a notice at once.
        EXPECT_EQ(d.Next, (WarningState{false, before.LastNoticeMs}));
        break;
    }
  }
}

TEST(LowMemoryWarning, ThresholdsOfZeroLeaveTheirSignalOut) {
  const WarningThresholds noFree{0, 10};
  EXPECT_EQ(DecideWarning(noFree, 0, PressureLevel::Calm, {}, kNow).Step, WarningStep::Keep);
  // A pressure episode then ends on pressure alone, whatever is free.
  EXPECT_EQ(DecideWarning(noFree, 0, PressureLevel::Calm, {true, kNow}, kNow).Step,
            WarningStep::Clear);
  // The two-point margin does not scale with the limit: with 12, 13 still holds the episode and 14
  // ends it, just as 7 does for 5.
  const WarningThresholds other{12, 30};
  EXPECT_EQ(DecideWarning(other, 11, PressureLevel::Calm, {}, kNow).Step, WarningStep::Warn);
  EXPECT_EQ(DecideWarning(other, 13, PressureLevel::Calm, {true, kNow}, kNow).Step,
            WarningStep::Keep);
  EXPECT_EQ(DecideWarning(other, 14, PressureLevel::Calm, {true, kNow}, kNow).Step,
            WarningStep::Clear);
}

// Free memory going down and up through a day: one notice per episode, none closer
// than five minutes to the last.
TEST(LowMemoryWarning, EpisodesOverTime) {
  const WarningThresholds limits;
  WarningState state;
  int notices = 0;
  // Each call starts from the state the one before left, so the calls must stay in order of time.
  const auto step = [&](std::int64_t atMinute, int freePct) {
    const WarningDecision d = DecideWarning(limits, freePct, PressureLevel::Calm, state, atMinute * kMinute);
    if (d.Step == WarningStep::Warn) ++notices;
    state = d.Next;
    return state.Active;
  };
  EXPECT_TRUE(step(0, 4));
  EXPECT_TRUE(step(1, 3));
  EXPECT_TRUE(step(2, 6));   // within the margin
  EXPECT_FALSE(step(3, 8));  // over
  EXPECT_TRUE(step(4, 4));   // a new episode, too soon for a notice
  EXPECT_EQ(notices, 1);
  // A notice comes only with the start of an episode, so the quiet one has to end first; 9 is past
  // the 7 that ends it.
  EXPECT_FALSE(step(6, 9));
  EXPECT_TRUE(step(9, 2));  // nine minutes after the first notice
  EXPECT_EQ(notices, 2);
}

}  // namespace
