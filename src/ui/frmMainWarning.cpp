// The low-memory warning: the Settings menu's switch, the check at every refresh,
// the low-memory monitor's warnings, the notice and its Optimize action.
#include <QAction>
#include <QApplication>
#include <QSystemTrayIcon>

#include "engine/CorvaneU.h"
#include "platform/Rounding.h"
#include "platform/qt/CoolTrayIcon.h"
#include "platform/qt/Guard.h"
#include "ui/AppIcon.h"
#include "ui/MainSettings.h"
#include "ui/frmMainU.h"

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

void TfrmMainCorvane::StartMemoryWarning(const TWarningSettings& settings) {
  const TWarningSettings defaults;
  WarningLimits.FreeBelow = InPercentRange(settings.FreeBelow, defaults.FreeBelow);
  WarningLimits.PressureAbove = InPercentRange(settings.PressureAbove, defaults.PressureAbove);
  world_.Notifier.OnAction = [this] { Guarded([this] { WarningActionClick(this); }); };
  world_.MemoryMonitor.OnWarning = [this](int level) {
    Guarded([this, level] { MemoryMonitorWarning(level); });
  };
  // Where the desktop shows no notice, the tray's message stands in.
  world_.Notifier.OnNotShown = [this](const std::string& title, const std::string& text) {
    Guarded([this, &title, &text] {
      TrayIcon->Tray().showMessage(QString::fromStdString(title), QString::fromStdString(text),
                                   QSystemTrayIcon::Warning);
    });
  };
  connect(&TrayIcon->Tray(), &QSystemTrayIcon::messageClicked, this,
          [this] { Guarded([this] { WarningActionClick(TrayIcon.get()); }); });
  mniLowMemWarning->setChecked(!settings.Enabled);
  mniLowMemWarningClick(mniLowMemWarning);
}

TWarningSettings TfrmMainCorvane::MemoryWarningSettings() const {
  return {mniLowMemWarning->isChecked(), WarningLimits.FreeBelow, WarningLimits.PressureAbove};
}

void TfrmMainCorvane::mniLowMemWarningClick(QObject*) {
  mniLowMemWarning->setChecked(!mniLowMemWarning->isChecked());
  if (!mniLowMemWarning->isChecked() && WarningNow.Active) {
    WarningNow.Active = false;
    ShowWarningIcon(false);
  }
}

void TfrmMainCorvane::CheckMemoryWarning() {
  if (!mniLowMemWarning->isChecked()) return;
  const TCorvane& engine = Eng();
  const std::int64_t now = world_.Clock.NowMs();

  PressureLevel pressure = PressureLevel::Calm;
  std::optional<double> psi;
  const bool afterOptimization =
      EndTime > 0 && now - static_cast<std::int64_t>(EndTime * kMsPerDay) < kPressureQuietAfterOptimizationMs;
  if (!afterOptimization) {
    // Where the system's monitor runs, its word stands for the kernel's figure.
    if (!world_.MemoryMonitor.Present()) {
      psi = services_.Memory.ReadPressure();
      pressure = PressureLevelOf(psi, WarningLimits.PressureAbove);
    }
    if (MonitorWarningMs && now - *MonitorWarningMs < kMonitorWarningHoldMs)
      pressure = PressureLevel::High;
  }

  const WarningDecision decision =
      DecideWarning(WarningLimits, engine.FreePhysPct, pressure, WarningNow, now);
  WarningNow = decision.Next;
  switch (decision.Step) {
    case WarningStep::Warn:
      ShowWarningIcon(true);
      SendWarningNotice(engine.FreePhysPct < WarningLimits.FreeBelow,
                        pressure == PressureLevel::High, psi);
      break;
    case WarningStep::WarnQuietly:
      ShowWarningIcon(true);
      break;
    case WarningStep::Clear:
      ShowWarningIcon(false);
      break;
    case WarningStep::Keep:
      break;
  }
}

void TfrmMainCorvane::SendWarningNotice(bool freeLow, bool pressed, std::optional<double> pressure) {
  const TCorvane& engine = Eng();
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
  const QString title = QStringLiteral("Memory is running low");
  const QString text = lines.join(QLatin1Char('\n'));
  world_.Notifier.Notify(title.toStdString(), text.toStdString(), "Optimize");
}

void TfrmMainCorvane::MemoryMonitorWarning(int level) {
  // One sent during an optimization has run out by the end of the quiet after it.
  if (level >= kMonitorWarningLevel) MonitorWarningMs = world_.Clock.NowMs();
}

void TfrmMainCorvane::WarningActionClick(QObject*) {
  // An optimization under way already does what the notice asks for.
  if (!mniOptimizeTray->isEnabled()) return;
  mniOptimizeTrayClick(mniOptimizeTray);
}

void TfrmMainCorvane::ShowWarningIcon(bool warning) {
  TrayIcon->SetIcon(warning ? CorvaneWarningIcon() : QApplication::windowIcon());
}
