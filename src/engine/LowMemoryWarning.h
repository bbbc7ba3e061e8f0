#pragma once
#include <cstdint>
#include <optional>

// When Corvane warns of low memory: free physical memory below one threshold, or
// memory pressure above another. One warning per episode: once raised, the warning
// holds until free memory is back a margin above its threshold and pressure has
// fallen below half of its own, and a new episode brings a notice only when the last
// one is five minutes old. Pure: the figures and the time are handed in.

// A new notice needs at least this long since the last one.
constexpr std::int64_t kWarningNoticeIntervalMs = 5 * 60 * 1000;
// Free memory must rise this many percentage points above its threshold to clear.
constexpr int kWarningFreeMargin = 2;

// The thresholds in per cent; 0 leaves that signal out.
struct WarningThresholds {
  int FreeBelow = 5;
  int PressureAbove = 10;
};

// Where pressure stands against its threshold: above it, between it and its half
// (too high to call the episode over), or below half.
enum class PressureLevel { Calm, Raised, High };

// The level of a pressure figure in per cent; no figure is calm.
PressureLevel PressureLevelOf(std::optional<double> pressure, int pressureAbove);

struct WarningState {
  bool Active = false;                     // the warning is raised
  std::optional<std::int64_t> LastNoticeMs;  // when the last notice went out

  bool operator==(const WarningState&) const = default;
};

// Keep: nothing changes. Warn: the warning is raised with a notice. WarnQuietly: it is
// raised without one, the last notice being too recent. Clear: the episode is over.
enum class WarningStep { Keep, Warn, WarnQuietly, Clear };

struct WarningDecision {
  WarningStep Step = WarningStep::Keep;
  WarningState Next;
};

// The step for this refresh, from the free share of physical memory, the pressure
// level and the state so far, at the time nowMs.
WarningDecision DecideWarning(const WarningThresholds& thresholds, int freePct, PressureLevel pressure,
                              const WarningState& state, std::int64_t nowMs);
