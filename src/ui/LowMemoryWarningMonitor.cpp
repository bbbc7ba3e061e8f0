#include "ui/LowMemoryWarningMonitor.h"

#include <QString>
#include <QStringList>
#include <utility>

#include "engine/CorvaneU.h"
#include "engine/ProgramSizes.h"
#include "engine/ProgramSizesText.h"
#include "platform/Rounding.h"
#include "platform/qt/Guard.h"

namespace {

// low-memory-monitor's "medium" level, at which programs are asked to free what they
// can; at "low" (50) they only drop caches, which needs nobody's help.
constexpr int kMonitorWarningLevel = 100;
// The monitor never says that memory is fine again: a warning counts this long.
constexpr std::int64_t kMonitorWarningHoldMs = 10'000;
// An optimization presses memory on purpose and the ten-second average lags behind:
// pressure after one counts only once this has passed.
constexpr std::int64_t kPressureQuietAfterOptimizationMs = 30'000;

int InPercentRange(std::int32_t value, int fallback) {
  return value >= 0 && value <= 100 ? value : fallback;
}

}  // namespace

TLowMemoryWarningMonitor::TLowMemoryWarningMonitor(
    INotifier& notifier, ILowMemoryMonitor& monitor, IMemorySource& pressure, const IClock& clock,
    IProcessScanner* scanner)
    : notifier_(notifier), monitor_(monitor), pressure_(pressure), clock_(clock), scanner_(scanner) {
  notifier_.OnAction = [this] {
    Guarded([this] {
      if (OnOptimize) OnOptimize();
    });
  };
  notifier_.OnNotShown = [this](const std::string& title, const std::string& text) {
    Guarded([this, &title, &text] {
      if (OnNotShown) OnNotShown(title, text);
    });
  };
  monitor_.OnWarning = [this](int level) { Guarded([this, level] { MonitorWarning(level); }); };
}

// The world outlives the monitor: nothing may call back into it once it is gone.
TLowMemoryWarningMonitor::~TLowMemoryWarningMonitor() {
  notifier_.OnAction = nullptr;
  notifier_.OnNotShown = nullptr;
  monitor_.OnWarning = nullptr;
}

void TLowMemoryWarningMonitor::SetLimits(const TWarningSettings& settings) {
  const TWarningSettings defaults;
  limits_.FreeBelow = InPercentRange(settings.FreeBelow, defaults.FreeBelow);
  limits_.PressureAbove = InPercentRange(settings.PressureAbove, defaults.PressureAbove);
}

void TLowMemoryWarningMonitor::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_ && now_.Active) {
    now_.Active = false;
    Show(false);
  }
}

void TLowMemoryWarningMonitor::Check(const TCorvane& engine) {
  if (!enabled_) return;
  const std::int64_t now = clock_.NowMs();

  PressureLevel pressure = PressureLevel::Calm;
  std::optional<double> psi;
  const bool afterOptimization =
      optimizationEndMs_ && now - *optimizationEndMs_ < kPressureQuietAfterOptimizationMs;
  if (!afterOptimization) {
    // Where the system's monitor runs, its word stands for the kernel's figure.
    if (!monitor_.Present()) {
      psi = pressure_.ReadPressure();
      pressure = PressureLevelOf(psi, limits_.PressureAbove);
    }
    if (monitorWarningMs_ && now - *monitorWarningMs_ < kMonitorWarningHoldMs)
      pressure = PressureLevel::High;
  }

  const WarningDecision decision = DecideWarning(limits_, engine.FreePhysPct, pressure, now_, now);
  now_ = decision.Next;
  switch (decision.Step) {
    case WarningStep::Warn:
      Show(true);
      SendNotice(engine, engine.FreePhysPct < limits_.FreeBelow, pressure == PressureLevel::High, psi);
      break;
    case WarningStep::WarnQuietly:
      Show(true);
      break;
    case WarningStep::Clear:
      Show(false);
      break;
    case WarningStep::Keep:
      break;
  }
}

void TLowMemoryWarningMonitor::SendNotice(const TCorvane& engine, bool freeLow, bool pressed,
                                          std::optional<double> pressure) {
  QStringList lines;
  if (freeLow)
    lines << QStringLiteral("Free memory is down to %1 % (%2 Mb of %3 Mb)")
                 .arg(engine.FreePhysPct)
                 .arg(engine.AvailPhysMb)
                 .arg(engine.TotalPhysMb);
  if (pressed && pressure)
    lines << QStringLiteral("Programs waited for memory %1 % of the last 10 seconds")
                 .arg(RoundHalfEven(*pressure));
  else if (pressed)
    lines << QStringLiteral("The system's low-memory monitor reports that memory is running low");
  if (scanner_ == nullptr) {
    Notify(lines);
    return;
  }
  // Once per episode, so the scan of every process costs nothing between warnings.
  // Should another notice come before the scan is in, it goes with the latest lines.
  noticeLines_ = lines;
  if (scan_) return;
  scan_ = scanner_->Scan([this](std::vector<ProcessMemory> processes) {
    scan_.reset();
    const std::string holders = ProgramSizesText(HoldingMost(processes, 3));
    if (!holders.empty()) noticeLines_ << QStringLiteral("Holding the most: ") + QString::fromStdString(holders);
    Notify(noticeLines_);
  });
}

void TLowMemoryWarningMonitor::Notify(const QStringList& lines) {
  const QString title = QStringLiteral("Memory is running low");
  const QString text = lines.join(QLatin1Char('\n'));
  notifier_.Notify(title.toStdString(), text.toStdString(), "Optimize");
}

void TLowMemoryWarningMonitor::MonitorWarning(int level) {
  // One sent during an optimization has run out by the end of the quiet after it.
  if (level >= kMonitorWarningLevel) monitorWarningMs_ = clock_.NowMs();
}

void TLowMemoryWarningMonitor::Show(bool raised) {
  if (OnRaised) OnRaised(raised);
}
