#pragma once
#include <QDialog>
#include <QProgressBar>
#include <memory>
#include <string>

#include "engine/CorvaneU.h"
#include "engine/OptimizationRun.h"
#include "platform/Clock.h"
#include "platform/EngineServices.h"
#include "platform/qt/ProgressBarAdapter.h"

// The small always-on-top window of an unattended run: one to three balloon passes,
// Esc stops, and the window closes itself when the run is over.
class TfrmComOpt : public QDialog {
  Q_OBJECT
 public:
  TfrmComOpt(const EngineServices& services, const IClock& clock, std::string percentArg,
             std::string switchArg, QWidget* parent = nullptr);
  ~TfrmComOpt() override;

  void FormActivate();
  void OptimMon();
  void FormKeyPress(char key);
  // A signal or the session's end: during the run it acts as Esc; before the run has
  // started, none starts and the window closes.
  void EndRun();

  QProgressBar* pbComOpt;
  // The run, from the first activation on.
  const TOptimizationRun* Run() const { return run_.get(); }
  // The engine while the run uses it; none before and after.
  const TCorvane* Engine() const { return engine_.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  EngineServices services_;
  const IClock& clock_;
  std::unique_ptr<TOptimizationRun> run_;
  std::string percentArg_;
  std::string switchArg_;
  ProgressBarAdapter barView_;
  // After the bar it draws on, so that it goes first.
  std::unique_ptr<TCorvane> engine_;
  bool started_ = false;
  bool finished_ = false;
};

extern TfrmComOpt* frmComOpt;
