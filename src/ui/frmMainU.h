#pragma once
#include <QMainWindow>

#include "platform/EngineServices.h"

// The interactive main window.
class TfrmMainCorvane : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMainCorvane(const EngineServices& services, QWidget* parent = nullptr);
  ~TfrmMainCorvane() override;

  // A later start asked for this window: show it restored, raised and active.
  void BringForward();

 private:
  EngineServices services_;
};

extern TfrmMainCorvane* frmMainCorvane;
