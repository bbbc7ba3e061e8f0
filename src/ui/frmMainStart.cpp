// Start-up, settings file and end of the main window.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <stdexcept>

#include "controls/FileVersionU.h"
#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"
#include "engine/OptimizationRun.h"
#include "platform/ProfileFile.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/CoolTrayIcon.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/Guard.h"
#include "platform/qt/LabelAdapter.h"
#include "platform/qt/ProgressBarAdapter.h"
#include "ui/HistoryImage.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/MainSettings.h"
#include "ui/PlaceInView.h"
#include "ui/TabShown.h"
#include "ui/VCacheTab.h"
#include "ui/frmMainU.h"

TCorvane& TfrmMainCorvane::Eng() const {
  if (!engine_) throw std::logic_error("The memory engine is not running");
  return *engine_;
}

void TfrmMainCorvane::FormCreate(QObject*) {
  IniDir = world_.SettingsFolder;
  tray_ = std::make_unique<TTrayAndWindowState>(
      *this, TrayAndWindowControls{mniMinimize, mniRestore, mniOnTop, mniMinTray}, pmTrayIcon,
      [this] { TrayIconDblClick(&Tray().TrayIcon()); });

  FileVer = std::make_unique<TFileVersion>();
  FileVer->FileName = world_.ProgramFile;
  FileVer->ReadInfo();

  if (!QFileInfo::exists(Application().HelpFile)) mniHelp->menuAction()->setEnabled(false);

  setWindowTitle(QStringLiteral("Corvane v%1.%2").arg(FileVer->Major).arg(FileVer->Minor));
  lbCorvane->setText(QStringLiteral("Corvane v") + QString::fromStdString(FileVer->FileVersionText) +
                     (FileVer->IsPreRelease ? QStringLiteral("b") : QString()));
  lbCorvaneShade->setText(lbCorvane->text());

  if (Win32Platform > 1) {
    SetTabShown(*pcCorvane, tsVCache, false);
    mniVCache->setVisible(false);
  }

  AppOnHint = &TfrmMainCorvane::ShowHint;

  engine_ = std::make_unique<TCorvane>(services_);
  TCorvane& engine = *engine_;
  engine.SetUnits(true);
  engine.ReadStatus(false);
  pbOptimizeView_ = std::make_unique<ProgressBarAdapter>(*pbOptimize);
  engine.ProgressBar = pbOptimizeView_.get();
  engine.AttachHistory(imgHistory->Picture);
  engine.HistoryOn = true;
  lbLegend1View_ = std::make_unique<LabelAdapter>(*lbLegend1);
  lbLegend2View_ = std::make_unique<LabelAdapter>(*lbLegend2);
  engine.PhysLegend = lbLegend1View_.get();
  engine.PageLegend = lbLegend2View_.get();

  // Its gauge too, so that a screen reader says the row is unavailable.
  if (engine.TotalPage == 0) {
    lbVirt->setEnabled(false);
    lbPageDesc->setEnabled(false);
    apVirtual->setEnabled(false);
  }

  tbToFree->setRange(1, 100);

  // A bad [vcache] value is told to the user; the values not read stay 0 and the
  // rest of start-up runs, as the window is of no use without it.
  try {
    engine.ReadVCache();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  }
  StartVCacheTab();

  imgHistory->Picture.Fill(clBlack);
  imgHistory->ShowChanges();
  // Whether the graph is drawn at each step follows the tab shown, from the start on,
  // the curves the settings switch on included.
  pcCorvaneChange(this);

  ApplySettings();

  tmrRefresh->SetEnabled(true);

  optimization_ = std::make_unique<TOptimizationRun>(services_.Timers, world_.Clock,
                                                     TOptimizationRun::FurtherPasses::RaiseTarget);
  optimization_->OptimTimer().OnTimer = [this] { Guarded([this] { OptimMon(this); }); };
  optimization_->OnNextPass = [this] { OptimizationNextPass(); };
  optimization_->OnEnded = [this] { OptimizationEnded(); };
  optimization_->Scanner = services_.ProcessScanner;
  optimization_->ReadSwapInRam = services_.ReadSwapInRam;
}

void TfrmMainCorvane::Centre() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect frame = frameGeometry();
  move(screen.width() / 2 - frame.width() / 2, screen.height() / 2 - frame.height() / 2);
}

void TfrmMainCorvane::ApplySettings() {
  const TProfileFile ini(MainSettingsFileName(IniDir));
  const TMainSettings s = ReadMainSettings(ini);

  // A Wayland compositor places windows itself and ignores a client's moves.
  if (world_.PositionKnown) {
    if (s.Top == -1 || s.Left == -1) {
      // Before the first show the frame is not known: centred by the client area now,
      // and again, frame included, once the window manager has framed the window.
      centrePending_ = true;
      Centre();
    } else {
      // A position stored at another scale factor, or for a screen that is gone, can
      // leave the title bar out of reach. The window manager's frame is not known
      // before the first show: the toolkit's title bar height stands in for it.
      QList<QRect> screens;
      for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
      const QRect frame(QPoint(s.Left, s.Top), frameGeometry().size());
      const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
      move(PlaceInView(frame, titleBar, screens));
    }
  }

  QAction* unit = s.Kilobytes ? mniKb : mniMb;
  unit->setChecked(true);
  mniKbClick(unit);

  mniOnTop->setChecked(!s.OnTop);
  mniOnTopClick(mniOnTop);

  QAction* rate = mniRef050;
  switch (s.Refresh) {
    case 250: rate = mniRef025; break;
    case 500: rate = mniRef050; break;
    case 1000: rate = mniRef100; break;
    case 2000: rate = mniRef200; break;
    case 4000: rate = mniRef400; break;
    default: break;
  }
  SetRefreshClick(rate);

  mniGradient->setChecked(!s.Gradient);
  mniGradientClick(mniGradient);
  mniMinTray->setChecked(!s.MinToTray);
  mniMinTrayClick(mniMinTray);
  mniClearClip->setChecked(!s.ClearClip);
  mniClearClipClick(mniClearClip);

  cbMaximum->setChecked(s.Maximum);
  cbMaximumClick(cbMaximum);
  tbToFree->setValue(s.ToFree >= 1 && s.ToFree <= 100 ? s.ToFree : 90);
  tbToFreeChange(tbToFree);
  mniForce->setChecked(!s.Force);
  mniForceClick(mniForce);

  cbLegend1->setChecked(s.ShowPhysical);
  cbLegend1Click(cbLegend1);
  cbLegend2->setChecked(s.ShowVirtual);
  cbLegend2Click(cbLegend2);
  Eng().HistoryOn = !s.HistoryOn;
  mniShowHistoryClick(mniShowHistory);

  StartMemoryWarning(s.Warning);
}

void TfrmMainCorvane::FormDestroy(QObject*) {
  TProfileFile ini(MainSettingsFileName(IniDir));
  ini.LockFolder = services_.ProfileLockFolder();
  TMainSettings s;
  // Where the window's position cannot be known, pos() means nothing: the stored
  // position stays as it is.
  if (world_.PositionKnown) {
    s.Top = pos().y();
    s.Left = pos().x();
  }
  s.Kilobytes = Eng().Kilobytes;
  s.OnTop = mniOnTop->isChecked();
  s.Refresh = tmrRefresh->Interval();
  s.Gradient = mniGradient->isChecked();
  s.MinToTray = mniMinTray->isChecked();
  s.ClearClip = mniClearClip->isChecked();
  s.Maximum = cbMaximum->isChecked();
  s.Force = mniForce->isChecked();
  s.ToFree = tbToFree->value();
  s.ShowPhysical = cbLegend1->isChecked();
  s.ShowVirtual = cbLegend2->isChecked();
  s.HistoryOn = mniShowHistory->isChecked();
  s.Warning = MemoryWarningSettings();
  WriteMainSettings(ini, s, world_.PositionKnown);
  ini.Flush();

  vcache_.reset();
  engine_.reset();
  FileVer.reset();
}

void TfrmMainCorvane::mniExitClick(QObject*) { Terminate(); }

void TfrmMainCorvane::Terminate() {
  // A pass under way is inside a growth step that serves this very event: the engine
  // must outlive it, so the pass is stopped and the end follows once it is over.
  if (optimization_ && optimization_->PassUnderWay()) {
    Eng().Balloon().Abort();
    optimization_->SetExitAfter();
    return;
  }
  if (!formDestroyed_) {
    formDestroyed_ = true;
    // Nothing may refresh or poll an engine that FormDestroy is about to free.
    tmrRefresh->SetEnabled(false);
    if (optimization_) optimization_->StopWatching();
    Guarded([this] { FormDestroy(this); });
  }
  QCoreApplication::quit();
}
