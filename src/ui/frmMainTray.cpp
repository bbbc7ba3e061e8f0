// The tray menu's window commands, the application's minimize and restore events,
// the Always on Top and Minimize to Tray switches, and the clipboard commands.
#include <QAction>
#include <QEvent>
#include <QLabel>

#include "platform/qt/CoolTrayIcon.h"
#include "platform/qt/Guard.h"
#include "platform/qt/WindowDecorations.h"
#include "ui/frmMainU.h"

void TfrmMainCorvane::ApplicationMinimize() {
  // A window in the tray is minimized, whatever state the window manager left it in.
  if (isMinimized() || (IsMinimized && !isVisible())) return;
  showMinimized();
}

void TfrmMainCorvane::ApplicationRestore() {
  // A window minimized to the tray is hidden as well as minimized.
  if (!isMinimized() && isVisible()) return;
  // Before Qt maps it again: it may still carry the state of the minimized window it
  // was, with Qt and with the window manager, and be mapped iconified.
  if (!isVisible()) AskToMapAsNormal(*this);
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TfrmMainCorvane::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) FollowWindowState();
}

void TfrmMainCorvane::FollowWindowState() {
  // Every way of minimizing and restoring ends here: the window's own button, the
  // window manager, the tray and menu commands. A window minimized to the tray is
  // withdrawn, and the window manager then reports it as no longer minimized, at a
  // moment that depends on the machine's load: only showing it again restores it.
  if (!isVisible()) return;
  const bool minimized = windowState().testFlag(Qt::WindowMinimized);
  if (minimized && !IsMinimized)
    Guarded([this] { aeCorvaneMinimize(this); });
  else if (!minimized && IsMinimized)
    Guarded([this] { aeCorvaneRestore(this); });
}

void TfrmMainCorvane::aeCorvaneMinimize(QObject*) {
  IsMinimized = true;
  mniMinimize->setEnabled(false);
  mniRestore->setEnabled(true);
}

void TfrmMainCorvane::aeCorvaneRestore(QObject*) {
  IsMinimized = false;
  mniMinimize->setEnabled(true);
  mniRestore->setEnabled(false);
}

void TfrmMainCorvane::mniMinimizeClick(QObject*) {
  ApplicationMinimize();
  mniMinimize->setEnabled(false);
  mniRestore->setEnabled(true);
}

void TfrmMainCorvane::mniRestoreClick(QObject*) {
  ApplicationRestore();
  mniMinimize->setEnabled(true);
  mniRestore->setEnabled(false);
}

void TfrmMainCorvane::TrayIconDblClick(QObject* Sender) { mniRestoreClick(Sender); }

void TfrmMainCorvane::mniOnTopClick(QObject*) {
  mniOnTop->setChecked(!mniOnTop->isChecked());
  SetStaysOnTop(mniOnTop->isChecked());
}

void TfrmMainCorvane::SetStaysOnTop(bool onTop) { SetStaysAbove(*this, onTop); }

void TfrmMainCorvane::mniMinTrayClick(QObject*) {
  mniMinTray->setChecked(!mniMinTray->isChecked());
  TrayIcon->SetMinimizeToTray(mniMinTray->isChecked());
}

void TfrmMainCorvane::mniCopyClick(QObject*) {
  const QString twoBlanks = QStringLiteral("  ");
  const QString lineBreak = QStringLiteral("\r\n");
  const QString text = lbPhysDesc->text() + twoBlanks + lbPhys->text() + lineBreak +
                       lbPageDesc->text() + twoBlanks + lbVirt->text() + lineBreak +
                       lbTotlDesc->text() + twoBlanks + lbTotl->text();
  world_.Clipboard.SetText(text.toStdString());
}

void TfrmMainCorvane::mniClearClick(QObject*) { world_.Clipboard.Clear(); }
