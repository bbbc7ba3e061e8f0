#pragma once
#include <QMainWindow>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/OptimizationRun.h"
#include "platform/EngineServices.h"
#include "platform/WindowServices.h"
#include "platform/Timer.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/OutcomeHint.h"
#include "ui/SwapInRamWatch.h"
#include "ui/PowerCommand.h"
#include "ui/TrayAndWindowState.h"
#include "ui/VCacheTab.h"
#include "ui_frmMainU.h"

class QAction;
class QMenu;
class QWidget;
class LabelAdapter;
class ProgressBarAdapter;
class TALProgressBar;
class TCoolTrayIcon;
class TCorvane;
class TFileVersion;
struct TWarningSettings;

// The interactive main window: memory figures, history graph, VCache tab, About
// tab, the Free Up panel, the menus and the tray icon. The controls are laid out
// by the Designer form; the handlers reach them by their own names.
class TfrmMainCorvane : public QMainWindow, private Ui::TfrmMainCorvane {
  Q_OBJECT
 public:
  // Linux counts as the NT class: no VCache tab, a page line in the tray hint.
  static constexpr int Win32PlatformNT = 2;

  // Builds the form and runs FormCreate. win32Platform is 1 for the Windows 95
  // class, 2 for the NT class.
  TfrmMainCorvane(const EngineServices& services, const WindowServices& world,
                  int win32Platform = Win32PlatformNT, QWidget* parent = nullptr);
  // Runs FormDestroy.
  ~TfrmMainCorvane() override;

  // A later start asked for this window: show it restored, raised and active.
  void BringForward();
  // The controls and menus, for the program's entry and for tests: the widgets can be
  // used, the form's pointers to them cannot be changed.
  const Ui::TfrmMainCorvane& Form() const { return *this; }

  // Start-up and end.
  void FormCreate(QObject* Sender);
  void FormDestroy(QObject* Sender);
  void mniExitClick(QObject* Sender);
  // The end the user asked for (Exit, the close box): the settings are written while
  // the event loop still runs, so a refused write is shown and answered; then the
  // loop ends. Every other end writes them when the window is destroyed.
  void Terminate();

  // Live statistics.
  void tmrRefreshTimer(QObject* Sender);
  void FormShow(QObject* Sender);
  void SetRefreshClick(QAction* Sender);
  void mniKbClick(QAction* Sender);
  void mniGradientClick(QObject* Sender);
  void pcCorvaneChange(QObject* Sender);
  void cbLegend1Click(QObject* Sender);
  void cbLegend2Click(QObject* Sender);
  void mniShowHistoryClick(QObject* Sender);

  // The Free Up panel: interlock, starting, monitoring, stopping, hints.
  void cbMaximumClick(QObject* Sender);
  void cbForceClick(QObject* Sender);
  void mniForceClick(QObject* Sender);
  void tbToFreeChange(QObject* Sender);
  void mniClearClipClick(QObject* Sender);
  void btOptimizeClick(QObject* Sender);
  void mniOptimizeClick(QObject* Sender);
  void mniOptimizeExitClick(QObject* Sender);
  void mniOptimizeTrayClick(QObject* Sender);
  void mniOptimizeExitTrayClick(QObject* Sender);
  void OptimMon(QObject* Sender);
  void btCancelClick(QObject* Sender);
  void FormKeyPress(QObject* Sender, char Key);
  void DisableOptim();
  void EnableOptim();
  void HideHint(const QString& hint);
  void tmrHideTimer(QObject* Sender);

  // Tray and window state, window switches, clipboard.
  void TrayIconDblClick(QObject* Sender);
  void aeCorvaneMinimize(QObject* Sender);
  void aeCorvaneRestore(QObject* Sender);
  void mniMinimizeClick(QObject* Sender);
  void mniRestoreClick(QObject* Sender);
  void mniMinTrayClick(QObject* Sender);
  void mniOnTopClick(QObject* Sender);
  void mniCopyClick(QObject* Sender);
  void mniClearClick(QObject* Sender);
  // The application as a whole: minimized (to the tray when that is on), or back.
  // Each does nothing when the application is already in that state.
  void ApplicationMinimize();
  void ApplicationRestore();

  // Help: the Help menu's topics and contents; F1 in an open menu asks for the
  // highlighted item's topic.
  void mniContentsClick(QObject* Sender);
  void mniAboutClick(QObject* Sender);
  void mniOptimizationClick(QObject* Sender);
  void mniStatisticsClick(QObject* Sender);
  void mniHistoryClick(QObject* Sender);
  void mniVCacheClick(QObject* Sender);
  void mniCopyrightClick(QObject* Sender);
  void mniCommandLineClick(QObject* Sender);
  void MenuHelpKey(QMenu* Sender);

  // The About tab's links.
  void lbReportClick(QObject* Sender);
  void lbEmailClick(QObject* Sender);
  void lbURLClick(QObject* Sender);

  // System shutdown and reboot.
  void mniShutdownClick(QObject* Sender);
  void mniRebootClick(QObject* Sender);

  // The VCache tab (ui/VCacheTab.h). StartVCacheTab makes it and sets the sliders
  // from the values read at start; the create handler runs it once, after reading them.
  void StartVCacheTab();
  void tbMinCacheChange(QObject* Sender);
  void tbMaxCacheChange(QObject* Sender);
  void tbChunkSizeChange(QObject* Sender);
  void edMinCacheChange(QObject* Sender);
  void edMaxCacheChange(QObject* Sender);
  void edChunkSizeChange(QObject* Sender);
  void btApplyClick(QObject* Sender);
  void btDefaultsClick(QObject* Sender);

  // The low-memory warning: checked at every refresh, raised with one notice per
  // episode; the notice's Optimize runs the tray menu's Optimize.
  void StartMemoryWarning(const TWarningSettings& settings);
  TWarningSettings MemoryWarningSettings() const;
  void mniLowMemWarningClick(QObject* Sender);
  void WarningActionClick(QObject* Sender);

  // The application's hint event: the long part of the current hint in the status bar.
  void ShowHint(const QString& hint);
  // The application's hint event as installed; none until start-up installs ShowHint.
  void (TfrmMainCorvane::*AppOnHint)(const QString& hint) = nullptr;

  // Own fields.
  std::string IniDir;
  double ToFreeFraction = 0;
  bool ClearClipFirst = false;
  const int Win32Platform;
  std::unique_ptr<TFileVersion> FileVer;
  // The memory engine from start-up to the end; none outside that.
  TCorvane* Engine() const { return engine_.get(); }
  // The optimization under way or the last one; none before start-up has made it.
  const TOptimizationRun* Optimization() const { return optimization_.get(); }
  const TLowMemoryWarningMonitor& LowMemoryWarning() const { return *warning_; }
  // The tray icon and the window's state, from start-up on.
  TTrayAndWindowState& Tray() const;

  // The form's timers; its controls and menus are the Designer form's, reached through Form().
  std::unique_ptr<TTimer> tmrRefresh;
  std::unique_ptr<TTimer> tmrHide;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The Designer form, and what a form file cannot say: fonts, run-time texts and
  // pictures, the gauges' settings, sizes that follow the captions, the window's size.
  void BuildForm();
  void WireEvents();
  void ApplySettings();
  // The window in the middle of the primary screen, its frame as far as it is known.
  void Centre();
  void SetAppTitle(const QString& title);
  PowerCommandWindow PowerWindow();
  // The shutdown and reboot commands, made at their first use.
  PowerCommand& Power();
  void ShowHelpTopic(int topic);
  void ShowWarningIcon(bool warning);
  // What the window shows as an optimization goes on to a further pass, and at its end.
  void OptimizationNextPass();
  void OptimizationEnded();
  void ShowOutcome(const TOptimizationOutcome& outcome);
  // What the last optimization freed, where it shows whole; nothing for an empty text.
  void ShowFreed(const QString& text);
  void ShowSwapInRam(const SwapInRam& swap);
  // The optimization monitor, made at start-up; a handler reached before fails.
  TOptimizationRun& Run() const;
  // The VCache tab while the engine runs.
  TVCacheTab& VCache() const;
  // The engine while it runs; a handler reached without one fails instead of crashing.
  TCorvane& Eng() const;

  // The engine refers to these views, so they are declared before it and outlive it.
  std::unique_ptr<ProgressBarAdapter> pbOptimizeView_;
  std::unique_ptr<LabelAdapter> lbLegend1View_, lbLegend2View_;
  EngineServices services_;
  WindowServices world_;
  std::unique_ptr<TCorvane> engine_;
  std::unique_ptr<TLowMemoryWarningMonitor> warning_;
  std::unique_ptr<TVCacheTab> vcache_;
  std::unique_ptr<TTrayAndWindowState> tray_;
  TOutcomeHint outcomeHint_;
  TSwapInRamWatch swapInRam_;
  // Centred before the window manager's frame was known: centred again once it is.
  bool centrePending_ = false;
  // Refreshes that put a sample in the history graph; its earlier columns are no readings.
  std::size_t historyReadings_ = 0;
  // Kept to the end: its end may end the program from inside its own timer event.
  std::unique_ptr<TOptimizationRun> optimization_;
  bool formDestroyed_ = false;
  // Last, so that it goes first: a late answer then finds nothing to call back.
  std::unique_ptr<PowerCommand> power_;
};

extern TfrmMainCorvane* frmMainCorvane;
