#pragma once
#include <cstdint>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/LowMemoryWarning.h"
#include "platform/Clock.h"
#include "platform/LowMemoryMonitor.h"
#include "platform/MemorySource.h"
#include "platform/Notifier.h"
#include "platform/ProcessScanner.h"
#include "ui/MainSettings.h"

class TCorvane;

// The low-memory warning: checked at every refresh, raised with one notice per
// episode. It listens to the notifier and the system's low-memory monitor while it
// exists; what the warning looks like and what the notice's Optimize does is the
// window's, through the callbacks.
class TLowMemoryWarningMonitor {
 public:
  // scanner, where given, names in the notice the programs holding the most: the
  // notice goes once its scan is in.
  TLowMemoryWarningMonitor(INotifier& notifier, ILowMemoryMonitor& monitor, IMemorySource& pressure,
                           const IClock& clock, IProcessScanner* scanner = nullptr);
  ~TLowMemoryWarningMonitor();
  TLowMemoryWarningMonitor(const TLowMemoryWarningMonitor&) = delete;
  TLowMemoryWarningMonitor& operator=(const TLowMemoryWarningMonitor&) = delete;

  // The limits of the settings file, each out of range taking its default. The
  // switch is the window's menu item, which tells SetEnabled.
  void SetLimits(const TWarningSettings& settings);
  const WarningThresholds& Limits() const { return limits_; }
  // Switched off, nothing is checked or read, and a raised warning goes at once.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  bool Raised() const { return now_.Active; }

  // The check of one refresh, on the engine's latest figures.
  void Check(const TCorvane& engine);
  // An optimization presses memory on purpose: pressure counts again a while after it.
  void OptimizationEndedAt(std::int64_t ms) { optimizationEndMs_ = ms; }

  // The warning is raised or cleared.
  std::function<void(bool raised)> OnRaised;
  // The user picked the notice's Optimize.
  std::function<void()> OnOptimize;
  // The desktop showed no notice: something else must.
  std::function<void(const std::string& title, const std::string& text)> OnNotShown;

 private:
  void MonitorWarning(int level);
  void SendNotice(const TCorvane& engine, bool freeLow, bool pressed, std::optional<double> pressure);
  void Show(bool raised);
  void Notify(const QStringList& lines);

  INotifier& notifier_;
  ILowMemoryMonitor& monitor_;
  IMemorySource& pressure_;
  const IClock& clock_;
  IProcessScanner* scanner_;
  bool enabled_ = false;
  WarningThresholds limits_;
  WarningState now_;
  std::optional<std::int64_t> monitorWarningMs_;  // the low-memory monitor's latest warning
  std::optional<std::int64_t> optimizationEndMs_;
  // The lines of the notice that waits for its scan; last, so that the scan's answer
  // is dropped first.
  QStringList noticeLines_;
  std::unique_ptr<IProcessScanner::Pending> scan_;
};
