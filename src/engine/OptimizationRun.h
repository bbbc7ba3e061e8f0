#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/OptimizationOutcome.h"
#include "platform/Clock.h"
#include "platform/ProcessScanner.h"
#include "platform/SwapInRam.h"
#include "platform/Timer.h"
#include "platform/TimerFactory.h"

class TCorvane;

// One optimization: one to three balloon passes toward a target of free physical
// memory, watched by a 100 ms monitor timer that starts each further pass or ends the
// run. Both windows run their optimizations through it and add only what they show.
class TOptimizationRun {
 public:
  static constexpr int MonitorIntervalMs = 100;
  // A date-time value counts days.
  static constexpr std::int64_t MsPerDay = 86'400'000;

  // How each further pass aims: the window raises its target by 5 % of physical
  // memory, the unattended run keeps the one it started with.
  enum class FurtherPasses { RaiseTarget, SameTarget };

  // Makes the monitor timer, disabled.
  TOptimizationRun(ITimerFactory& timers, const IClock& clock, FurtherPasses further);
  TOptimizationRun(const TOptimizationRun&) = delete;
  TOptimizationRun& operator=(const TOptimizationRun&) = delete;

  // Starts the first of `passes` passes toward targetMb MiB (0: as much as possible).
  // The engine stays in use until OnEnded.
  void Start(TCorvane& engine, std::int32_t targetMb, std::int32_t passes);
  // The monitor timer's event: nothing while the pass runs; then a further pass, or
  // the end of the run.
  void OptimMon();
  // A pass is growing the balloon right now (not while a scan is awaited).
  bool PassUnderWay() const;
  // Nothing more is watched, and a scan's answer is not awaited: the engine is about
  // to go.
  void StopWatching();

  // Runs as a further pass is about to start; PassesLeft and TargetMb are its own.
  std::function<void()> OnNextPass;
  // Runs when the run is over; the run uses the engine no more.
  std::function<void()> OnEnded;
  // Where given, a run scans the processes as it starts and ends, and its outcome names
  // the programs that gave up the most memory. The first pass starts once the first
  // scan is in (pages pushed out before it would not count), and OnEnded runs once the
  // last is; the window's event loop runs meanwhile.
  IProcessScanner* Scanner = nullptr;
  // Where given, the RAM that compressed swap takes: what it took on during the run
  // counts toward the target, since pushing pages into it frees less than it moves.
  std::function<SwapInRam()> ReadSwapInRam;

  TTimer& OptimTimer() const { return *optimTimer_; }
  std::int32_t PassesLeft() const { return passesLeft_; }
  std::int32_t TargetMb() const { return targetMb_; }
  // In days since the clock's epoch.
  double StartTime() const { return static_cast<double>(startMs_) / MsPerDay; }
  double EndTime() const { return static_cast<double>(endMs_) / MsPerDay; }
  std::int64_t EndMs() const { return endMs_; }
  // The last run's whole seconds.
  std::int32_t ElapsedSeconds() const { return elapsedSeconds_; }
  // The last run took nothing at all: the safety reserve refused the first step of
  // every pass.
  bool MemoryTooLow() const { return memoryTooLow_; }
  // What the last run achieved; the window may add who gave up memory.
  TOptimizationOutcome& Outcome() { return outcome_; }
  const TOptimizationOutcome& Outcome() const { return outcome_; }

  bool ExitAfter() const { return exitAfter_; }
  void SetExitAfter() { exitAfter_ = true; }
  bool MinimizeAfter() const { return minimizeAfter_; }
  void SetMinimizeAfter(bool value) { minimizeAfter_ = value; }

 private:
  void StartFirstPass();
  void End();
  // Names who gave up memory, from the scan after the run, and tells the run is over.
  void Finish(const std::vector<ProcessMemory>& after);
  // Free physical memory as the target counts it: with the RAM compressed swap took on.
  std::uint32_t CountedFreeMb() const;

  const IClock& clock_;
  const FurtherPasses further_;
  std::unique_ptr<TTimer> optimTimer_;
  TCorvane* engine_ = nullptr;
  std::int32_t passesLeft_ = 1;
  std::int32_t targetMb_ = 0;
  std::int64_t startMs_ = 0;
  std::int64_t endMs_ = 0;
  std::int32_t elapsedSeconds_ = 0;
  // Whether any pass of this run could take memory at all.
  bool grew_ = false;
  bool memoryTooLow_ = false;
  TOptimizationOutcome outcome_;
  std::vector<ProcessMemory> processesBefore_;
  std::uint64_t swapRamBefore_ = 0;
  std::uint64_t swapRamTaken_ = 0;
  SwapInRam swapNow_;
  bool exitAfter_ = false;
  bool minimizeAfter_ = false;
  // Last, so that a scan's answer is dropped before anything it would use goes.
  std::unique_ptr<IProcessScanner::Pending> scan_;
};
