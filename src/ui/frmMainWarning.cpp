// The low-memory warning's place in the window: the Settings menu's switch, the
// warning icon in the tray, the tray's message where the desktop shows no notice,
// and the notice's Optimize.
#include <QAction>
#include <QApplication>
#include <QSystemTrayIcon>

#include "platform/qt/CoolTrayIcon.h"
#include "platform/qt/Guard.h"
#include "ui/AppIcon.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/MainSettings.h"
#include "ui/frmMainU.h"

void TfrmMainCorvane::StartMemoryWarning(const TWarningSettings& settings) {
  warning_->SetLimits(settings);
  warning_->OnRaised = [this](bool raised) { ShowWarningIcon(raised); };
  warning_->OnOptimize = [this] { WarningActionClick(this); };
  // Where the desktop shows no notice, the tray's message stands in.
  warning_->OnNotShown = [this](const std::string& title, const std::string& text) {
    Tray().TrayIcon().Tray().showMessage(QString::fromStdString(title), QString::fromStdString(text),
                                 QSystemTrayIcon::Warning);
  };
  connect(&Tray().TrayIcon().Tray(), &QSystemTrayIcon::messageClicked, this,
          [this] { Guarded([this] { WarningActionClick(&Tray().TrayIcon()); }); });
  mniLowMemWarning->setChecked(!settings.Enabled);
  mniLowMemWarningClick(mniLowMemWarning);
}

TWarningSettings TfrmMainCorvane::MemoryWarningSettings() const {
  const WarningThresholds& limits = warning_->Limits();
  return {mniLowMemWarning->isChecked(), limits.FreeBelow, limits.PressureAbove};
}

void TfrmMainCorvane::mniLowMemWarningClick(QObject*) {
  mniLowMemWarning->setChecked(!mniLowMemWarning->isChecked());
  warning_->SetEnabled(mniLowMemWarning->isChecked());
}

void TfrmMainCorvane::WarningActionClick(QObject*) {
  // An optimization under way already does what the notice asks for.
  if (!mniOptimizeTray->isEnabled()) return;
  mniOptimizeTrayClick(mniOptimizeTray);
}

void TfrmMainCorvane::ShowWarningIcon(bool warning) {
  Tray().TrayIcon().SetIcon(warning ? CorvaneWarningIcon() : QApplication::windowIcon());
}
