// System Shutdown and System Reboot, from the File menu and the tray menu.
#include "platform/qt/MessageBox.h"
#include "ui/PowerCommand.h"
#include "ui/frmConfirmU.h"
#include "ui/frmMainU.h"

PowerCommandWindow TfrmMainCorvane::PowerWindow() {
  PowerCommandWindow window;
  window.StaysOnTop = [this] { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  window.SetStaysOnTop = [this](bool onTop) { SetStaysOnTop(onTop); };
  window.Confirm = [this](const std::string& caption, const std::string& question) {
    return ConfirmWith(world_.Modal, this, QString::fromStdString(caption),
                       QString::fromStdString(question));
  };
  window.ShowMessage = [this](const std::string& text) {
    ShowMessageBox(world_.Modal, this, QString::fromStdString(text));
  };
  return window;
}

void TfrmMainCorvane::mniShutdownClick(QObject*) {
  ConfirmPowerAction(PowerAction::Shutdown, Win32Platform, world_.Power, PowerWindow());
}

void TfrmMainCorvane::mniRebootClick(QObject*) {
  ConfirmPowerAction(PowerAction::Reboot, Win32Platform, world_.Power, PowerWindow());
}
