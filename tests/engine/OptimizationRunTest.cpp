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

// The window keeps one run object for all its optimizations: each run judges only its
// own growth, so a run refused at once after one that took memory is "too low", not an
// end at the safety reserve.
TEST_F(OptimizationRunTest, EachRunOfTheSameObjectJudgesItsOwnGrowth) {
  const struct {
    std::uint64_t failAt;
    bool tooLow;
  } runs[] = {{5 * MiB, false}, {1, true}, {UINT64_MAX, false}, {1, true}, {1, true}, {5 * MiB, false}};
  TOptimizationRun& r = Make(Further::RaiseTarget);
  int number = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(++number);
    world.buffer->failAt = run.failAt;
    r.Start(*engine, 20, 1);
    Finish();
    EXPECT_EQ(r.MemoryTooLow(), run.tooLow);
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

// The outcome compares the figures of the pass's start with those at the end, and says
// why the run ended.
TEST_F(OptimizationRunTest, OutcomeTellsWhatTheRunAchievedAndWhyItEnded) {
  // total, free, swap total, swap free, cache
  const MemoryCounters start{48 * MiB, 10 * MiB, 64 * MiB, 60 * MiB, 12 * MiB};
  const struct {
    const char* name;
    std::int32_t targetMb, passes;
    std::uint64_t failAt;
    bool failsInKernel, abort;
    MemoryCounters after;
    OptimizationEnd end;
  } cases[] = {
      {"target reached", 20, 3, UINT64_MAX, false, false, {48 * MiB, 21 * MiB, 64 * MiB, 50 * MiB, 8 * MiB},
       OptimizationEnd::TargetReached},
      {"passes ran out below the target", 20, 1, UINT64_MAX, false, false, {48 * MiB, 15 * MiB, 64 * MiB, 60 * MiB, 12 * MiB},
       OptimizationEnd::NoMoreGiven},
      {"the system refused", 20, 1, 3 * MiB, true, false, {48 * MiB, 12 * MiB, 64 * MiB, 60 * MiB, 12 * MiB},
       OptimizationEnd::NoMoreGiven},
      {"the safety reserve", 20, 1, 3 * MiB, false, false, {48 * MiB, 12 * MiB, 64 * MiB, 60 * MiB, 12 * MiB},
       OptimizationEnd::SafetyReserve},
      {"cancelled", 20, 3, UINT64_MAX, false, true, {48 * MiB, 11 * MiB, 64 * MiB, 60 * MiB, 12 * MiB},
       OptimizationEnd::Cancelled},
      {"less free afterwards counts as nothing freed", 20, 1, UINT64_MAX, false, false,
       {48 * MiB, 9 * MiB, 64 * MiB, 62 * MiB, 14 * MiB}, OptimizationEnd::NoMoreGiven},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.memory.readings = {start, c.after};
    TOptimizationRun& r = Make(Further::SameTarget);
    r.Start(*engine, c.targetMb, c.passes);
    world.buffer->failAt = c.failAt;
    world.buffer->failsInKernel = c.failsInKernel;
    if (c.abort) engine->Balloon().Abort();
    Finish();
    const TOptimizationOutcome& o = r.Outcome();
    EXPECT_EQ(o.End, c.end);
    EXPECT_EQ(o.Before.AvailPhys, 10 * MiB);
    EXPECT_EQ(o.Before.SwapUsed, 4 * MiB);
    EXPECT_EQ(o.Before.Cache, 12 * MiB);
    EXPECT_EQ(o.Freed(), c.after.AvailPhys > 10 * MiB ? c.after.AvailPhys - 10 * MiB : 0);
    EXPECT_EQ(o.MovedToSwap(), c.after.TotalPage - c.after.AvailPage > 4 * MiB
                                   ? c.after.TotalPage - c.after.AvailPage - 4 * MiB
                                   : 0);
    EXPECT_EQ(o.CacheDropped(), 12 * MiB > c.after.Cache ? 12 * MiB - c.after.Cache : 0);
    world.buffer->failAt = UINT64_MAX;
    world.buffer->failsInKernel = false;
  }
}

ProcessMemory Process(int pid, const char* program, std::uint64_t resident, std::uint64_t swapped) {
  ProcessMemory p;
  p.Pid = pid;
  p.StartTime = 1000;
  p.Program = program;
  p.Size = resident + swapped;
  p.Resident = resident;
  p.Swapped = swapped;
  return p;
}

// Pushing pages into swap that lives in RAM takes RAM: what it took on counts toward the
// target, so a run does not go on fighting itself; and the processes scanned before
// and after name who gave up memory. The pass waits for the first scan, which would
// otherwise find pages already pushed out, and the run ends once the second is in.
TEST_F(OptimizationRunTest, SwapKeptInRamCountsTowardTheTargetAndTheScansNameWhoGaveUp) {
  world.memory.readings = {{48 * MiB, 10 * MiB, 64 * MiB, 64 * MiB, 0}, {48 * MiB, 17 * MiB, 64 * MiB, 40 * MiB, 0}};
  FakeProcessScanner scanner;
  SwapInRam zram;
  zram.Zram = true;
  zram.RamUsed = 1 * MiB;
  zram.Stored = 3 * MiB;
  zram.FromHost = true;
  TOptimizationRun& r = Make(Further::SameTarget);
  r.ReadSwapInRam = [&zram] { return zram; };
  r.Scanner = &scanner;
  r.Start(*engine, 20, 3);
  EXPECT_EQ(scanner.Waiting(), 1);
  EXPECT_FALSE(engine->Balloon().Busy);
  EXPECT_FALSE(Monitor().Enabled());
  r.OptimMon();
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(scanner.Answer({Process(7, "editor", 30 * MiB, 0), Process(8, "shell", 2 * MiB, 0)}));
  EXPECT_TRUE(r.PassUnderWay());
  zram.RamUsed = 5 * MiB;  // 17 MiB free and 4 MiB taken on by the swap: the target of 20 is met
  zram.Stored = 16 * MiB;
  Finish();
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(scanner.Waiting(), 1);
  EXPECT_TRUE(further.empty());
  EXPECT_EQ(r.Outcome().End, OptimizationEnd::TargetReached);
  EXPECT_EQ(r.Outcome().SwapRamTaken, 4 * MiB);
  // The account tells the swap as the run left it, and whose RAM it is.
  EXPECT_EQ(r.Outcome().CompressedSwap.RamUsed, 5 * MiB);
  EXPECT_EQ(r.Outcome().CompressedSwap.Stored, 16 * MiB);
  EXPECT_TRUE(r.Outcome().CompressedSwap.FromHost);
  ASSERT_TRUE(scanner.Answer({Process(8, "shell", 2 * MiB, 0), Process(7, "editor", 10 * MiB, 20 * MiB)}));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(r.Outcome().GaveUpMost, (std::vector<ProgramSize>{{"editor", 20 * MiB}}));
  EXPECT_EQ(scanner.scans, 2);
}

// Cancelled while the first scan runs, the run ends as cancelled at the pass's first
// step; dropped while a scan runs (the window goes), nothing answers into it.
TEST_F(OptimizationRunTest, ACancelOrTheEndWhileAScanRuns) {
  FakeProcessScanner scanner;
  TOptimizationRun& r = Make(Further::SameTarget);
  r.Scanner = &scanner;
  engine->Balloon().Abort();  // a cancel of an earlier run stands for nothing
  r.Start(*engine, 20, 1);
  ASSERT_TRUE(scanner.Answer({Process(7, "editor", 30 * MiB, 0)}));
  Finish();
  ASSERT_TRUE(scanner.Answer({Process(7, "editor", 30 * MiB, 0)}));
  EXPECT_EQ(r.Outcome().End, OptimizationEnd::NoMoreGiven);
  EXPECT_EQ(world.buffer->peak, 20 * MiB);
  EXPECT_EQ(ends, 1);

  r.Start(*engine, 20, 1);
  engine->Balloon().Abort();
  ASSERT_TRUE(scanner.Answer({Process(7, "editor", 30 * MiB, 0)}));
  world.buffer->peak = 0;
  Finish();
  EXPECT_LE(world.buffer->peak, engine->Balloon().Step);
  ASSERT_TRUE(scanner.Answer({Process(7, "editor", 30 * MiB, 0)}));
  EXPECT_EQ(r.Outcome().End, OptimizationEnd::Cancelled);
  EXPECT_EQ(ends, 2);

  r.Start(*engine, 20, 1);
  r.StopWatching();
  EXPECT_EQ(scanner.Waiting(), 0);
  r.Start(*engine, 20, 1);
  ASSERT_TRUE(scanner.Answer({Process(7, "editor", 30 * MiB, 0)}));
  Finish();
  EXPECT_EQ(scanner.Waiting(), 1);
  run.reset();
  EXPECT_EQ(scanner.Waiting(), 0);
  EXPECT_FALSE(scanner.Answer({}));
  EXPECT_EQ(ends, 2);
}
