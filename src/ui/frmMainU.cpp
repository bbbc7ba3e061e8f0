#include "ui/frmMainU.h"

#include "platform/qt/ApplicationObject.h"

TfrmMainCorvane* frmMainCorvane = nullptr;

TfrmMainCorvane::TfrmMainCorvane(const EngineServices& services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint), services_(services) {
  setObjectName(QStringLiteral("TfrmMainCorvane"));
  setWindowTitle(Application().Title);
}

TfrmMainCorvane::~TfrmMainCorvane() = default;

void TfrmMainCorvane::BringForward() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}
