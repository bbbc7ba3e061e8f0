#include <gtest/gtest.h>

#include "engine/PassPlan.h"

namespace {

TEST(PassPlan, AnotherPassOnlyWhilePassesRemainMemoryIsShortAndNobodyAborted) {
  const struct {
    std::int32_t passesLeft;
    std::uint32_t availMb;
    std::int32_t targetMb;
    bool aborted;
    bool another;
  } cases[] = {
      {3, 100, 114, false, true},
      {2, 113, 114, false, true},
      {1, 50, 114, false, false},    // the last pass was the last
      {3, 114, 114, false, false},   // the target is reached
      {3, 200, 114, false, false},
      {3, 50, 114, true, false},     // Esc or Cancel
      {3, 0, 0, false, false},       // a maximal pass never asks for more
      {3, 4'000'000'000u, 114, false, false},  // compared signed but wide: no wrap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.passesLeft << " " << c.availMb << " " << c.targetMb << " "
                                    << c.aborted);
    EXPECT_EQ(WantsAnotherPass(c.passesLeft, c.availMb, c.targetMb, c.aborted), c.another);
  }
}

TEST(PassPlan, TargetsRoundHalfToEven) {
  EXPECT_EQ(ToFreeTargetMb(127, 0.90), 114);   // 114.3
  EXPECT_EQ(ToFreeTargetMb(5, 0.50), 2);       // 2.5 -> 2
  EXPECT_EQ(ToFreeTargetMb(7, 0.50), 4);       // 3.5 -> 4
  EXPECT_EQ(ToFreeTargetMb(250, 0.01), 3);     // the double 0.01 lies a hair above: 2.5000...05
  EXPECT_EQ(ToFreeTargetMb(24576, 1.00), 24576);
  EXPECT_EQ(RaisedTargetMb(114, 127), 120);    // 6.35
  EXPECT_EQ(RaisedTargetMb(120, 127), 126);
  EXPECT_EQ(RaisedTargetMb(225, 250), 237);    // 12.5 -> 12
  EXPECT_EQ(RaisedTargetMb(100, 270), 114);    // 13.5 -> 14
}

}  // namespace
