// System Shutdown and System Reboot, from the File menu and the tray menu.
#include <QAction>

#include "platform/qt/MessageBox.h"
#include "ui/PowerCommand.h"
#include "ui/frmConfirmU.h"
#include "ui/frmMainU.h"

PowerCommandWindow TfrmMainCorvane::PowerWindow() {
  PowerCommandWindow window;
  window.StaysOnTop = [this] { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  // The window keeps running while the system considers a request: a user who turned
  // Always on Top off meanwhile does not get it back when the answer comes.
  window.SetStaysOnTop = [this](bool onTop) { Tray().SetStaysOnTop(onTop && mniOnTop->isChecked()); };
  window.Confirm = [this](const std::string& caption, const std::string& question) {
    return ConfirmWith(world_.Modal, this, QString::fromStdString(caption),
                       QString::fromStdString(question));
  };
  window.ShowMessage = [this](const std::string& text) {
    ShowMessageBox(world_.Modal, this, QString::fromStdString(text));
  };
  window.EnableCommands = [this](bool enabled) {
    for (QAction* item : {mniShutdown, mniReboot, mniShutdownTray, mniRebootTray})
      item->setEnabled(enabled);
  };
  return window;
}

PowerCommand& TfrmMainCorvane::Power() {
  if (!power_) power_ = std::make_unique<PowerCommand>(world_.Power, Win32Platform, PowerWindow());
  return *power_;
}

void TfrmMainCorvane::mniShutdownClick(QObject*) { Power().Confirm(PowerAction::Shutdown); }

void TfrmMainCorvane::mniRebootClick(QObject*) { Power().Confirm(PowerAction::Reboot); }
