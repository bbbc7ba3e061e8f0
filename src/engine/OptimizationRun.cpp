/*
 * Drives a run as a chain of callbacks: an optional scan, the first pass, then timer ticks that
 * each either wait, start a further pass or end the run, and a second optional scan before
 * OnEnded. A non-null engine_ marks a run in progress, and a non-null scan_ marks an answer still
 * awaited. Figures are gathered into outcome_ along the way, so it is complete only when OnEnded
 * runs.
 */
#include "engine/OptimizationRun.h"

#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"
#include "engine/PassPlan.h"
#include "engine/ProgramSizes.h"

TOptimizationRun::TOptimizationRun(ITimerFactory& timers, const IClock& clock, FurtherPasses further)
    : clock_(clock), further_(further), optimTimer_(timers.CreateTimer()) {
  optimTimer_->SetEnabled(false);
  optimTimer_->SetInterval(MonitorIntervalMs);
  optimTimer_->OnTimer = [this] { OptimMon(); };
}

namespace {

MemoryFigures FiguresOf(const TCorvane& engine) {
  // The figures are unsigned, so without the comparison an AvailPage above TotalPage would wrap to
  // a huge swap use.
  const std::uint64_t swapUsed = engine.TotalPage > engine.AvailPage ? engine.TotalPage - engine.AvailPage : 0;
  return {engine.AvailPhys, swapUsed, engine.Cache};
}

std::uint64_t SwapRam(const std::function<SwapInRam()>& read) { return read ? read().RamUsed : 0; }

}  // namespace

void TOptimizationRun::Start(TCorvane& engine, std::int32_t targetMb, std::int32_t passes) {
  engine_ = &engine;
  targetMb_ = targetMb;
  passesLeft_ = passes;
  grew_ = false;
  processesBefore_.clear();
  // A cancel from now on, while the scan runs, stands for the pass not started yet;
  // one of an earlier run stands for nothing.
  engine.Balloon().Aborted = false;
  // Without a scanner the first pass starts within this call; with one, the timer stays off until
  // the answer comes.
  if (Scanner == nullptr) {
    StartFirstPass();
    return;
  }
  scan_ = Scanner->Scan([this](std::vector<ProcessMemory> processes) {
    // OptimMon ignores its ticks while scan_ is set, so it has to be empty before the pass is
    // watched.
    scan_.reset();
    processesBefore_ = std::move(processes);
    StartFirstPass();
  });
}

void TOptimizationRun::StartFirstPass() {
  TCorvane& engine = *engine_;
  const bool cancelled = engine.Balloon().Aborted;
  // The baseline for the whole run, read before the first pass can push pages into compressed
  // swap.
  swapRamBefore_ = SwapRam(ReadSwapInRam);
  swapRamTaken_ = 0;
  optimTimer_->SetEnabled(true);
  startMs_ = clock_.NowMs();
  // The pass reads the figures as it starts, before the balloon takes anything.
  engine.StartPass(static_cast<std::uint32_t>(targetMb_));
  // Cancelled while the first scan ran: the pass ends at its first step, as one
  // cancelled at once does.
  if (cancelled) engine.Balloon().Abort();
  outcome_ = {};
  outcome_.Before = FiguresOf(engine);
  outcome_.Maximum = targetMb_ == 0;
}

void TOptimizationRun::OptimMon() {
  if (engine_ == nullptr || scan_ || engine_->Balloon().Busy) return;
  TCorvane& engine = *engine_;
  const TBalloon& balloon = engine.Balloon();
  // Off while the figures are read and the decision is made; only a further pass turns it on
  // again, so End is reached once per run.
  optimTimer_->SetEnabled(false);
  engine.ReadStatus(false);
  // Kept over all passes: one that held memory is enough to rule out MemoryTooLow, even if a later
  // one fails.
  if (balloon.Held > 0) grew_ = true;
  swapNow_ = ReadSwapInRam ? ReadSwapInRam() : SwapInRam();
  // Measured from the start of the run, not from the last pass, so it replaces the earlier figure
  // instead of adding to it.
  swapRamTaken_ = swapNow_.RamUsed > swapRamBefore_ ? swapNow_.RamUsed - swapRamBefore_ : 0;

  if (WantsAnotherPass(passesLeft_, CountedFreeMb(), targetMb_, balloon.Aborted)) {
    // The count includes the pass just ended: a run begun with 3 gets at most two further ones.
    --passesLeft_;
    if (further_ == FurtherPasses::RaiseTarget)
      targetMb_ = RaisedTargetMb(targetMb_, engine.TotalPhysMb);
    if (OnNextPass) OnNextPass();
    engine.StartPass(static_cast<std::uint32_t>(targetMb_));
    optimTimer_->SetEnabled(true);
    return;
  }
  End();
}

void TOptimizationRun::End() {
  endMs_ = clock_.NowMs();
  // Whole seconds, rounded down: 3,999 ms count as 3.
  elapsedSeconds_ = static_cast<std::int32_t>((endMs_ - startMs_) / 1000);
  const TBalloon& balloon = engine_->Balloon();
  memoryTooLow_ = balloon.Failed && !grew_;
  outcome_.After = FiguresOf(*engine_);
  outcome_.Seconds = elapsedSeconds_;
  // The order ranks the reasons: a cancel wins even if the target was met, and a met target wins
  // over the reserve. A target of 0 cannot be met, so such a run ends by the reserve or by
  // NoMoreGiven.
  if (balloon.Aborted)
    outcome_.End = OptimizationEnd::Cancelled;
  else if (targetMb_ > 0 && CountedFreeMb() >= static_cast<std::uint32_t>(targetMb_))
    outcome_.End = OptimizationEnd::TargetReached;
  else if (balloon.StoppedByReserve)
    outcome_.End = OptimizationEnd::SafetyReserve;
  else
    outcome_.End = OptimizationEnd::NoMoreGiven;
  outcome_.CompressedSwap = swapNow_;
  outcome_.SwapRamTaken = swapRamTaken_;
  // With no earlier scan to compare against, a second would tell nothing.
  if (Scanner == nullptr || processesBefore_.empty()) {
    Finish({});
    return;
  }
  scan_ = Scanner->Scan([this](std::vector<ProcessMemory> processes) {
    scan_.reset();
    Finish(processes);
  });
}

void TOptimizationRun::Finish(const std::vector<ProcessMemory>& after) {
  outcome_.GaveUpMost = GaveUpMost(processesBefore_, after, outcome_.Freed(), 3);
  processesBefore_.clear();
  // Cleared before OnEnded, so that a new run started from that callback keeps its engine.
  engine_ = nullptr;
  if (OnEnded) OnEnded();
}

std::uint32_t TOptimizationRun::CountedFreeMb() const {
  return engine_->AvailPhysMb + static_cast<std::uint32_t>(swapRamTaken_ / TBalloon::BytesPerMb);
}

bool TOptimizationRun::PassUnderWay() const {
  return engine_ != nullptr && engine_->Balloon().Busy && optimTimer_->Enabled();
}

// OnEnded is not called for a run dropped this way, and a later OptimMon returns at once because
// engine_ is null.
void TOptimizationRun::StopWatching() {
  scan_.reset();
  optimTimer_->SetEnabled(false);
  engine_ = nullptr;
}
