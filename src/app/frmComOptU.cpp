#include "app/frmComOptU.h"

#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "app/ComOptPlan.h"
#include "engine/OptimizationOutcome.h"
#include "platform/qt/ScreenCursor.h"
#include "platform/qt/WindowDecorations.h"
#include "ui/AppIcon.h"

TfrmComOpt* frmComOpt = nullptr;

namespace {
constexpr char kEsc = 27;
}  // namespace

TfrmComOpt::TfrmComOpt(const EngineServices& services, const IClock& clock, std::string percentArg,
                       std::string switchArg, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      pbComOpt(new QProgressBar(this)),
      services_(services),
      clock_(clock),
      percentArg_(std::move(percentArg)),
      switchArg_(std::move(switchArg)),
      barView_(*pbComOpt) {
  setObjectName(QStringLiteral("TfrmComOpt"));
  setWindowTitle(QStringLiteral("Corvane - [Command Line Mode]"));
  setWindowIcon(CorvaneIcon());
  setFixedSize(195, 10);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);

  pbComOpt->setObjectName(QStringLiteral("pbComOpt"));
  pbComOpt->setGeometry(0, 0, 195, 10);
  pbComOpt->setTextVisible(false);
  pbComOpt->setRange(0, 100);
  pbComOpt->setValue(0);
  // A continuous bar rather than blocks.
  pbComOpt->setStyleSheet(QStringLiteral(
      "QProgressBar { border: 0; background: palette(button); }"
      "QProgressBar::chunk { background: palette(highlight); }"));

  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Leaving while a pass still runs (the event loop ended early) frees the engine with
// the window: its balloon's timer stops and its buffer goes.
TfrmComOpt::~TfrmComOpt() = default;

void TfrmComOpt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  AskForTitleBarOnly(*this);
  // Window managers may refuse to activate a new window; the run must start anyway.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TfrmComOpt::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmComOpt::FormActivate() {
  if (started_) return;  // a later activation starts nothing
  started_ = true;

  run_ = std::make_unique<TOptimizationRun>(services_.Timers, clock_,
                                            TOptimizationRun::FurtherPasses::SameTarget);
  run_->OptimTimer().OnTimer = [this] { OptimMon(); };
  run_->Scanner = services_.ProcessScanner;
  run_->ReadSwapInRam = services_.ReadSwapInRam;
  run_->OnNextPass = [this] {
    pbComOpt->setValue(0);
    SetScreenCursorBusy(false);
  };
  run_->OnEnded = [this] {
    // Silent as an unattended run must be, unless someone watches the terminal.
    if (::isatty(STDERR_FILENO) == 1) {
      const TOptimizationOutcome& outcome = run_->Outcome();
      std::fprintf(stderr, "corvane: %s %s\n", OutcomeHeadline(outcome, 1048576, "Mb").c_str(),
                   OutcomeAccount(outcome, 1048576, "Mb").c_str());
    }
    engine_.reset();
    finished_ = true;
    done(QDialog::Accepted);
  };

  engine_ = std::make_unique<TCorvane>(services_);
  engine_->ProgressBar = &barView_;
  engine_->SetUnits(true);
  engine_->ReadStatus(false);

  const ComOptPlan plan = PlanComOpt(engine_->TotalPhysMb, percentArg_, switchArg_);
  run_->Start(*engine_, plan.TargetMb, plan.PassesLeft);
}

void TfrmComOpt::OptimMon() { run_->OptimMon(); }

void TfrmComOpt::FormKeyPress(char key) {
  if (key == kEsc && engine_) engine_->Balloon().Abort();
}

void TfrmComOpt::EndRun() {
  if (!started_) {
    started_ = finished_ = true;
    done(QDialog::Accepted);
    return;
  }
  FormKeyPress(kEsc);
}

void TfrmComOpt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    FormKeyPress(kEsc);
    return;
  }
  const QString text = event->text();
  if (text.size() == 1 && text[0].unicode() < 128) FormKeyPress(static_cast<char>(text[0].unicode()));
}

// Closing the window by other means (a window manager's close, Alt+F4) stops the run
// the way Esc does; the window then closes itself when the pass has ended.
void TfrmComOpt::closeEvent(QCloseEvent* event) {
  if (finished_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  FormKeyPress(kEsc);
}

void TfrmComOpt::reject() {
  if (finished_)
    QDialog::reject();
  else
    FormKeyPress(kEsc);
}
