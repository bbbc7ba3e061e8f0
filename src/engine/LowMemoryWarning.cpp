/*
 * Grades a pressure figure, then weighs it with the free share and the previous state to give a
 * step and the state to hold next. Nothing is kept here between calls, so each decision rests on
 * the state handed in.
 */
#include "engine/LowMemoryWarning.h"

PressureLevel PressureLevelOf(std::optional<double> pressure, int pressureAbove) {
  if (!pressure || pressureAbove <= 0) return PressureLevel::Calm;
  if (*pressure > pressureAbove) return PressureLevel::High;
  if (*pressure >= pressureAbove / 2.0) return PressureLevel::Raised;
  return PressureLevel::Calm;
}

WarningDecision DecideWarning(const WarningThresholds& thresholds, int freePct, PressureLevel pressure,
                              const WarningState& state, std::int64_t nowMs) {
  WarningDecision d{WarningStep::Keep, state};
  if (!state.Active) {
    if (freePct >= thresholds.FreeBelow && pressure != PressureLevel::High) return d;
    d.Next.Active = true;
    // After a notice at 0 ms, an episode beginning at 299,999 ms is quiet and one at 300,000 ms is
    // not. A quiet one leaves LastNoticeMs alone, so it does not prolong the wait.
    if (state.LastNoticeMs && nowMs - *state.LastNoticeMs < kWarningNoticeIntervalMs) {
      d.Step = WarningStep::WarnQuietly;
    } else {
      d.Step = WarningStep::Warn;
      d.Next.LastNoticeMs = nowMs;
    }
    return d;
  }
  // With FreeBelow 5 this holds from 7 % on; a threshold of 0 must not keep the episode open.
  const bool freeBack = thresholds.FreeBelow <= 0 || freePct >= thresholds.FreeBelow + kWarningFreeMargin;
  if (freeBack && pressure == PressureLevel::Calm) {
    d.Step = WarningStep::Clear;
    d.Next.Active = false;
  }
  return d;
}
