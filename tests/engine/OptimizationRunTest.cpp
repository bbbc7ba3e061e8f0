#include "engine/OptimizationRun.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"
#include "support/Fakes.h"
#include "support/WindowFakes.h"

namespace {

using Further = TOptimizationRun::FurtherPasses;

// An engine on 48 MiB of RAM (the balloon's step is 1 MiB) with 10 MiB free, and a
// run that records each further pass as (passes left, target).
class OptimizationRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.memory.readings = {{48 * MiB, 10 * MiB, 0, 0}};
    engine = std::make_unique<TCorvane>(world.Services());
    engine->SetUnits(true);
    engine->ReadStatus(false);
  }
  TOptimizationRun& Make(Further how) {
    run = std::make_unique<TOptimizationRun>(world.timers, clock, how);
    run->OnNextPass = [this] { further.emplace_back(run->PassesLeft(), run->TargetMb()); };
    run->OnEnded = [this] { ++ends; };
    return *run;
  }
  ManualTimer& Monitor() { return dynamic_cast<ManualTimer&>(run->OptimTimer()); }
  void RunPass() {
    for (int ticks = 0; engine->Balloon().Busy && ticks < 1000; ++ticks) ASSERT_TRUE(TickTimerOf(*engine).Fire());
    ASSERT_FALSE(engine->Balloon().Busy);
  }
  // Runs the passes and the monitor until the run is over.
  void Finish() {
    for (int passes = 0; Monitor().Enabled() && passes < 10; ++passes) {
      RunPass();
      Monitor().Fire();
    }
    ASSERT_FALSE(Monitor().Enabled());
  }

  FakeEngineWorld world;
  FakeClock clock;
  std::unique_ptr<TCorvane> engine;
  std::unique_ptr<TOptimizationRun> run;
  std::vector<std::pair<int, int>> further;
  int ends = 0;
};

// The window aims each further pass 5 % of physical memory higher (2.4 MiB of 48,
// rounded); the unattended run keeps its target. Both stop after their passes.
TEST_F(OptimizationRunTest, FurtherPassesWhileMemoryStaysShort) {
  const std::pair<Further, std::vector<std::pair<int, int>>> cases[] = {
      {Further::RaiseTarget, {{2, 22}, {1, 24}}},
      {Further::SameTarget, {{2, 20}, {1, 20}}},
  };
  for (const auto& [how, expected] : cases) {
    further.clear();
    ends = 0;
    Make(how).Start(*engine, 20, 3);
    EXPECT_EQ(engine->Balloon().Target, 20 * MiB);
    Finish();
    EXPECT_EQ(further, expected);
    EXPECT_EQ(engine->Balloon().Target, static_cast<std::uint64_t>(expected.back().second) * MiB);
    EXPECT_EQ(ends, 1);
  }
}

TEST_F(OptimizationRunTest, TheMonitorWaitsForTheBalloonAndStopsAfterAnAbort) {
  TOptimizationRun& r = Make(Further::RaiseTarget);
  EXPECT_EQ(Monitor().Interval(), 100);
  EXPECT_FALSE(Monitor().Enabled());
  r.Start(*engine, 20, 3);
  ASSERT_TRUE(engine->Balloon().Busy);
  EXPECT_TRUE(r.PassUnderWay());
  EXPECT_TRUE(Monitor().Fire());
  EXPECT_TRUE(Monitor().Enabled()) << "busy: the monitor goes on";
  EXPECT_EQ(ends, 0);

  engine->Balloon().Abort();
  RunPass();
  EXPECT_FALSE(r.PassUnderWay());
  Monitor().Fire();
  EXPECT_TRUE(further.empty()) << "no further pass after an abort";
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(r.PassesLeft(), 3);
}

// "Too low" only when no pass of the run could take any memory.
TEST_F(OptimizationRunTest, MemoryTooLowWhenNoPassGrew) {
  struct Case {
    const char* name;
    std::uint64_t failFirstAt, failLaterAt;
    bool tooLow;
  };
  const Case cases[] = {
      {"every pass refused at once", 1, 1, true},
      {"the first pass grew", UINT64_MAX, 1, false},
      {"a later pass grew", 1, UINT64_MAX, false},
      {"each pass grew a little, then failed", 5 * MiB, 5 * MiB, false},
      {"no failure", UINT64_MAX, UINT64_MAX, false},
  };
  for (const Case& c : cases) {
    TOptimizationRun& r = Make(Further::RaiseTarget);
    r.OnNextPass = [this, &c] { world.buffer->failAt = c.failLaterAt; };
    world.buffer->failAt = c.failFirstAt;
    r.Start(*engine, 20, 3);
    Finish();
    EXPECT_EQ(r.MemoryTooLow(), c.tooLow) << c.name;
  }
}

// Each run measures its own time; a second run does not add to the first.
TEST_F(OptimizationRunTest, ElapsedTimeOfEachRun) {
  TOptimizationRun& r = Make(Further::RaiseTarget);
  clock.nowMs = 86'400'000;  // one day
  r.Start(*engine, 0, 1);
  clock.nowMs += 1999;
  Finish();
  EXPECT_DOUBLE_EQ(r.StartTime(), 1.0);
  EXPECT_EQ(r.EndMs(), 86'401'999);
  EXPECT_DOUBLE_EQ(r.EndTime(), 86'401'999.0 / TOptimizationRun::MsPerDay);
  EXPECT_EQ(r.ElapsedSeconds(), 1);

  clock.nowMs += 60'000;
  r.Start(*engine, 0, 1);
  clock.nowMs += 999;
  Finish();
  EXPECT_EQ(r.ElapsedSeconds(), 0);
}

// The unattended run frees the engine when the run ends; nothing may reach it after.
TEST_F(OptimizationRunTest, TheEngineMayGoWhenTheRunEnds) {
  TOptimizationRun& r = Make(Further::SameTarget);
  r.OnEnded = [this] {
    ++ends;
    engine.reset();
  };
  r.Start(*engine, 20, 1);
  RunPass();
  Monitor().Fire();
  ASSERT_EQ(engine, nullptr);
  r.OptimMon();
  EXPECT_FALSE(r.PassUnderWay());
  EXPECT_EQ(ends, 1);
}

TEST_F(OptimizationRunTest, StopWatchingLeavesThePassAlone) {
  TOptimizationRun& r = Make(Further::RaiseTarget);
  r.Start(*engine, 20, 3);
  r.StopWatching();
  EXPECT_FALSE(Monitor().Enabled());
  EXPECT_FALSE(r.PassUnderWay());
  RunPass();
  r.OptimMon();
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(further.empty());
}

}  // namespace
