#include <gtest/gtest.h>

#include "engine/CorvaneU.h"
#include "support/Fakes.h"

namespace {

// An engine on 48 MiB of RAM: the balloon's step is exactly 1 MiB.
class BalloonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.memory.readings = {{48 * MiB, 40 * MiB, 0, 0}};
    MakeEngine();
  }
  void MakeEngine() {
    engine = std::make_unique<TCorvane>(world.Services());
    engine->ProgressBar = &bar;
    engine->SetUnits(true);
    engine->ReadStatus(false);
  }
  ManualTimer& tick() { return TickTimerOf(*engine); }
  // Fires the tick timer until the pass ends; returns the number of ticks.
  int RunPass(int limit = 1000) {
    int ticks = 0;
    while (engine->Balloon().Busy && ticks < limit) {
      EXPECT_TRUE(tick().Fire());
      ++ticks;
    }
    return ticks;
  }

  FakeEngineWorld world;
  FakeProgressBar bar;
  std::unique_ptr<TCorvane> engine;
};

TEST_F(BalloonTest, TimerIsTenMillisecondsAndOffUntilAPass) {
  EXPECT_EQ(tick().Interval(), 10);
  EXPECT_FALSE(tick().Enabled());
  EXPECT_FALSE(tick().Fire());
}

TEST_F(BalloonTest, SixtyFourMegabyteTargetEndsInTheSixtyFourthTick) {
  engine->StartPass(64);
  EXPECT_EQ(engine->Balloon().Step, 1 * MiB);
  EXPECT_EQ(engine->Balloon().Target, 64 * MiB);
  EXPECT_EQ(bar.min, 0);
  EXPECT_EQ(bar.max, 64);
  EXPECT_EQ(bar.position, 0);
  for (int i = 1; i <= 63; ++i) {
    ASSERT_TRUE(tick().Fire());
    ASSERT_TRUE(engine->Balloon().Busy) << "ended early in tick " << i;
    EXPECT_EQ(bar.position, i);
    EXPECT_EQ(world.buffer->Size(), static_cast<std::uint64_t>(i) * MiB);
  }
  ASSERT_TRUE(tick().Fire());
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_FALSE(tick().Enabled());
  EXPECT_EQ(world.buffer->peak, 64 * MiB);
  EXPECT_EQ(world.buffer->Size(), 0u);  // released at once
  EXPECT_EQ(bar.position, 64);
  EXPECT_FALSE(engine->Balloon().Failed);
  EXPECT_FALSE(engine->Balloon().Aborted);
}

TEST_F(BalloonTest, EveryPassTakesAFreshSnapshot) {
  const int before = world.memory.reads;
  engine->StartPass(2);
  EXPECT_EQ(world.memory.reads, before + 1);
}

TEST_F(BalloonTest, ZeroTargetAimsAtTwiceThePhysicalMemory) {
  engine->StartPass(0);
  EXPECT_EQ(engine->Balloon().Target, 96 * MiB);
  EXPECT_EQ(bar.max, 96);
  EXPECT_EQ(world.buffer->reserved, 97 * MiB);  // room for the step that passes the target
  EXPECT_EQ(RunPass(), 96);
}

TEST_F(BalloonTest, PhysicalMemoryNotAMultipleOf48TakesOneMoreTick) {
  world.memory.readings = {{48 * MiB + 47, 40 * MiB, 0, 0}};
  engine->StartPass(48);
  EXPECT_EQ(RunPass(), 48);  // step is 1 MiB exactly: 48 ticks
  world.memory.readings = {{48 * MiB - 48, 40 * MiB, 0, 0}};
  engine->StartPass(48);
  EXPECT_EQ(RunPass(), 49);  // step a little short of 1 MiB
}

TEST_F(BalloonTest, AbortDuringAPassGrowsOnceMoreThenEnds) {
  engine->StartPass(64);
  tick().Fire();
  tick().Fire();
  engine->Balloon().Abort();
  EXPECT_TRUE(engine->Balloon().Busy);
  tick().Fire();
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_TRUE(engine->Balloon().Aborted);
  EXPECT_EQ(world.buffer->peak, 3 * MiB);
  EXPECT_EQ(world.buffer->Size(), 0u);
  EXPECT_EQ(bar.position, 64);  // full, whatever ended the pass
}

TEST_F(BalloonTest, AbortFromAPendingEventEndsThatSameTick) {
  engine->StartPass(64);
  world.pump.hook = [this] { engine->Balloon().Abort(); };
  tick().Fire();
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_EQ(world.buffer->peak, 1 * MiB);
}

// On 48 GiB a step is 1 GiB: it is written 64 MiB at a time with events served in
// between, and an abort among them stops the rest of the step.
TEST_F(BalloonTest, LargeStepsAreWrittenInSlicesThatServeEvents) {
  world.memory.readings = {{48 * 1024 * MiB, 40 * 1024 * MiB, 0, 0}};
  engine.reset();
  MakeEngine();
  engine->StartPass(4096);
  ASSERT_EQ(engine->Balloon().Step, 1024 * MiB);
  const int before = world.pump.calls;
  ASSERT_TRUE(tick().Fire());
  EXPECT_EQ(world.pump.calls - before, 16);  // one before the step, one after each slice but the last
  ASSERT_EQ(world.buffer->resizes.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(world.buffer->resizes[i], (i + 1) * 64 * MiB);
  EXPECT_EQ(bar.position, 1024);

  int calls = 0;
  world.pump.hook = [this, &calls] {
    if (++calls == 3) engine->Balloon().Abort();
  };
  ASSERT_TRUE(tick().Fire());
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_EQ(world.buffer->peak, 1024 * MiB + 2 * 64 * MiB);
  EXPECT_EQ(world.buffer->Size(), 0u);
}

TEST_F(BalloonTest, AbortWhileIdleOnlySetsTheFlagUntilTheNextStart) {
  engine->Balloon().Abort();
  EXPECT_TRUE(engine->Balloon().Aborted);
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_FALSE(tick().Enabled());
  engine->StartPass(4);
  EXPECT_FALSE(engine->Balloon().Aborted);
  EXPECT_EQ(RunPass(), 4);
}

TEST_F(BalloonTest, FailedGrowthEndsThePassQuietly) {
  world.buffer->failAt = 5 * MiB;
  engine->StartPass(64);
  EXPECT_EQ(RunPass(), 5);
  EXPECT_TRUE(engine->Balloon().Failed);
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_EQ(world.buffer->peak, 4 * MiB);
  EXPECT_EQ(engine->Balloon().Held, 4 * MiB);
  EXPECT_EQ(world.buffer->Size(), 0u);
  // The failed size never reached the bar; the end set it full.
  ASSERT_GE(bar.positions.size(), 2u);
  EXPECT_EQ(bar.positions[bar.positions.size() - 2], 4);
  EXPECT_EQ(bar.positions.back(), 64);
}

TEST_F(BalloonTest, AGrowthRefusedAtOnceHoldsNothing) {
  world.buffer->failAt = 1;
  engine->StartPass(64);
  EXPECT_EQ(RunPass(), 1);
  EXPECT_TRUE(engine->Balloon().Failed);
  EXPECT_EQ(engine->Balloon().Held, 0u);
  // The next pass starts from nothing again.
  world.buffer->failAt = UINT64_MAX;
  engine->StartPass(2);
  RunPass();
  EXPECT_EQ(engine->Balloon().Held, 2 * MiB);
}

// What refused the growth is kept for the pass's account, and forgotten by the next pass.
TEST_F(BalloonTest, AGrowthRefusedBySafetyReserveIsToldFromOneTheSystemRefused) {
  for (const bool inKernel : {false, true}) {
    SCOPED_TRACE(inKernel ? "the system refused" : "the safety reserve refused");
    world.buffer->failAt = 3 * MiB;
    world.buffer->failsInKernel = inKernel;
    engine->StartPass(64);
    RunPass();
    EXPECT_TRUE(engine->Balloon().Failed);
    EXPECT_EQ(engine->Balloon().StoppedByReserve, !inKernel);
    world.buffer->failAt = UINT64_MAX;
    engine->StartPass(2);
    EXPECT_FALSE(engine->Balloon().StoppedByReserve);
    RunPass();
  }
}

TEST_F(BalloonTest, ConsecutivePassesResetTheBar) {
  engine->StartPass(8);
  RunPass();
  EXPECT_EQ(bar.position, 8);
  bar.min = 3;
  engine->StartPass(16);
  EXPECT_EQ(bar.min, 0);
  EXPECT_EQ(bar.max, 16);
  EXPECT_EQ(bar.position, 0);
  EXPECT_FALSE(engine->Balloon().Failed);
  EXPECT_EQ(RunPass(), 16);
}

TEST_F(BalloonTest, EngineFreedMidPassStopsTheTimerAndGivesTheBytesBack) {
  engine->StartPass(64);
  tick().Fire();
  tick().Fire();
  ASSERT_TRUE(tick().Enabled());
  engine.reset();
  EXPECT_EQ(world.timers.destroyedWhileEnabled, 0);
  EXPECT_EQ(world.bufferReleasedWhileHolding, 1);
}

// Targets past 4 GiB stay whole: no 32-bit wrap of the byte counts.
TEST_F(BalloonTest, LargeMachineTargetsDoNotWrap) {
  world.memory.readings = {{24ull * 1024 * MiB, 20ull * 1024 * MiB, 0, 0}};
  engine->StartPass(0);
  EXPECT_EQ(engine->Balloon().Target, 48ull * 1024 * MiB);
  EXPECT_EQ(bar.max, 48 * 1024);
  EXPECT_EQ(engine->Balloon().Step, 512 * MiB);
  engine->StartPass(20000);
  EXPECT_EQ(engine->Balloon().Target, 20000ull * MiB);
  EXPECT_EQ(RunPass(), 40);  // 20000 MiB in 512 MiB steps
}

}  // namespace
