// The Free Up panel: its interlock, starting an optimization from every command,
// the monitor between passes, cancelling, and the status-bar hint pause.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTextDocument>
#include <stdexcept>

#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"
#include "engine/OptimizationOutcome.h"
#include "engine/OptimizationRun.h"
#include "engine/PassPlan.h"
#include "platform/qt/ScreenCursor.h"
#include "platform/qt/Guard.h"
#include "ui/FramedGroupBox.h"
#include "ui/LowMemoryWarningMonitor.h"
#include "ui/frmMainU.h"

namespace {
constexpr char kEsc = 27;
}  // namespace

void TfrmMainCorvane::cbMaximumClick(QObject*) {
  if (cbMaximum->isChecked()) {
    lbToFree->setEnabled(false);
    lbForce->setEnabled(false);
    cbForce->setChecked(false);
    lbMaximum->setEnabled(true);
  } else {
    lbToFree->setEnabled(true);
    lbForce->setEnabled(true);
    lbMaximum->setEnabled(false);
  }
}

void TfrmMainCorvane::cbForceClick(QObject*) {
  mniForce->setChecked(cbForce->isChecked());
  if (cbForce->isChecked()) cbMaximum->setChecked(false);
  lbMaximum->setEnabled(!cbForce->isChecked());
}

void TfrmMainCorvane::mniForceClick(QObject*) {
  mniForce->setChecked(!mniForce->isChecked());
  cbForce->setChecked(mniForce->isChecked());
}

void TfrmMainCorvane::tbToFreeChange(QObject*) {
  lbToFree->setText(QString::number(tbToFree->value()) + QLatin1Char('%'));
  ToFreeFraction = tbToFree->value() / 100.0;
}

void TfrmMainCorvane::mniClearClipClick(QObject*) {
  mniClearClip->setChecked(!mniClearClip->isChecked());
  ClearClipFirst = mniClearClip->isChecked();
}

void TfrmMainCorvane::btOptimizeClick(QObject*) {
  TCorvane& engine = Eng();
  // A clipboard held elsewhere ends the command here, before anything has changed.
  if (ClearClipFirst) world_.Clipboard.Clear();
  const std::int32_t targetMb =
      cbMaximum->isChecked() ? 0 : ToFreeTargetMb(engine.TotalPhysMb, ToFreeFraction);
  const std::int32_t passes = cbForce->isChecked() ? 3 : 1;
  tmrRefresh->SetEnabled(false);
  DisableOptim();
  bitOptimize->setText(QStringLiteral("Optimizing..."));
  AppOnHint = &TfrmMainCorvane::HideHint;
  sbAppHintsPanel0->setText(QStringLiteral("Optimizing: Pass 1 of %1...").arg(passes));
  ShowFreed(QString());
  SetScreenCursorBusy(true);
  Run().Start(engine, targetMb, passes);
}

void TfrmMainCorvane::mniOptimizeClick(QObject*) {
  bitOptimize->setFocus();
  btOptimizeClick(bitOptimize);
}

void TfrmMainCorvane::mniOptimizeExitClick(QObject*) {
  btOptimizeClick(bitOptimize);
  Run().SetExitAfter();
}

void TfrmMainCorvane::mniOptimizeTrayClick(QObject*) {
  if (Tray().IsMinimized()) {
    ApplicationRestore();
    Run().SetMinimizeAfter(true);
  }
  bitOptimize->setFocus();
  btOptimizeClick(bitOptimize);
}

void TfrmMainCorvane::mniOptimizeExitTrayClick(QObject*) {
  if (Tray().IsMinimized()) ApplicationRestore();
  Run().SetExitAfter();
  bitOptimize->setFocus();
  btOptimizeClick(bitOptimize);
}

void TfrmMainCorvane::DisableOptim() {
  bitOptimize->setEnabled(false);
  for (QAction* item : {mniOptimize, mniOptimizeExit, mniOptimizeTray, mniOptimizeExitTray})
    item->setEnabled(false);
  btCancel->setEnabled(true);
}

void TfrmMainCorvane::EnableOptim() {
  bitOptimize->setEnabled(true);
  for (QAction* item : {mniOptimize, mniOptimizeExit, mniOptimizeTray, mniOptimizeExitTray})
    item->setEnabled(true);
  btCancel->setEnabled(false);
}

void TfrmMainCorvane::OptimMon(QObject*) { Run().OptimMon(); }

void TfrmMainCorvane::OptimizationNextPass() {
  sbAppHintsPanel0->setText(
      QStringLiteral("Optimizing: Pass %1 of 3...").arg(4 - Run().PassesLeft()));
}

void TfrmMainCorvane::ShowOutcome(const TOptimizationOutcome& outcome) {
  const TCorvane& engine = Eng();
  const std::string unit = engine.Kilobytes ? "Kb" : "Mb";
  sbAppHintsPanel0->setText(QString::fromStdString(OutcomeHeadline(outcome, engine.Divisor, unit)));
  // The account names other users' programs: shown as text, never as markup, although
  // Qt takes a tooltip with a tag in its first line for rich text.
  sbAppHintsPanel0->setToolTip(Qt::convertFromPlainText(
      QString::fromStdString(OutcomeAccount(outcome, engine.Divisor, unit)), Qt::WhiteSpaceNormal));
  // The tray's hint counts whole MiB, as its figures do.
  outcomeHint_.Show(QString::fromStdString(OutcomeShort(outcome, 1048576, "Mb", true)),
                    QString::fromStdString(OutcomeShort(outcome, 1048576, "Mb", false)));
  ShowFreed(QString::fromStdString(OutcomeShort(outcome, engine.Divisor, unit, false)));
}

void TfrmMainCorvane::ShowFreed(const QString& text) {
  // The status bar's panel shows only the start of the completion message, while the
  // Free Up frame's top line is empty after a pass and holds any figure whole.
  lbFreed->setText(text);
  gbFreeUp->PlaceOnTopLine(*lbFreed);
  lbFreed->setVisible(!text.isEmpty());
}

void TfrmMainCorvane::OptimizationEnded() {
  TOptimizationRun& run = Run();
  warning_->OptimizationEndedAt(run.EndMs());
  if (run.MemoryTooLow()) {
    // The safety reserve refused the first step of every pass: nothing was done, and
    // saying "completed" right after a low-memory warning would mislead.
    sbAppHintsPanel0->setText(
        Eng().TotalPage != 0
            ? QStringLiteral("Not optimized: memory is too low to optimize safely.")
            : QStringLiteral("Not optimized: memory is too low to optimize safely "
                             "(with no swap, only caches can be freed)."));
  } else {
    ShowOutcome(run.Outcome());
  }
  bitOptimize->setText(QStringLiteral("Optimize"));
  EnableOptim();
  tmrRefresh->SetEnabled(true);
  SetScreenCursorBusy(false);
  if (run.ExitAfter()) Terminate();
  if (run.MinimizeAfter()) {
    ApplicationMinimize();
    run.SetMinimizeAfter(false);
  }
}

TOptimizationRun& TfrmMainCorvane::Run() const {
  if (!optimization_) throw std::logic_error("The optimization monitor is not running");
  return *optimization_;
}

void TfrmMainCorvane::btCancelClick(QObject*) {
  if (engine_) engine_->Balloon().Abort();
}

void TfrmMainCorvane::FormKeyPress(QObject*, char key) {
  if (key == kEsc) btCancelClick(this);
}

void TfrmMainCorvane::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Guarded([this] { FormKeyPress(this, kEsc); });
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// Status tips carry the long part of a hint already.
void TfrmMainCorvane::ShowHint(const QString& hint) { sbAppHintsPanel0->setText(hint); }

void TfrmMainCorvane::HideHint(const QString&) {
  if (!tmrHide->Enabled()) tmrHide->SetEnabled(true);
}

void TfrmMainCorvane::tmrHideTimer(QObject*) {
  AppOnHint = &TfrmMainCorvane::ShowHint;
  tmrHide->SetEnabled(false);
}
