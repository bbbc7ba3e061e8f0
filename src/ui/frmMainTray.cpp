// The tray menu's window commands, the application's minimize and restore events,
// the Always on Top and Minimize to Tray switches, and the clipboard commands.
#include <QAction>
#include <QEvent>
#include <QLabel>

#include <stdexcept>

#include "ui/frmMainU.h"

// Hands the minimize and restore commands and events to the object behind Tray(), which holds the
// window's state, and serves the clipboard commands through world_.
void TfrmMainCorvane::ApplicationMinimize() { Tray().ApplicationMinimize(); }
void TfrmMainCorvane::ApplicationRestore() { Tray().ApplicationRestore(); }

void TfrmMainCorvane::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Qt can send a state change before start-up has made tray_. The pointer is tested here because
  // Tray() would throw, and this override does not run inside Guarded.
  if (event->type() == QEvent::WindowStateChange && tray_) tray_->FollowWindowState();
}

void TfrmMainCorvane::aeCorvaneMinimize(QObject*) { Tray().Minimized(); }
void TfrmMainCorvane::aeCorvaneRestore(QObject*) { Tray().Restored(); }
void TfrmMainCorvane::mniMinimizeClick(QObject*) { Tray().MinimizeCommand(); }
void TfrmMainCorvane::mniRestoreClick(QObject*) { Tray().RestoreCommand(); }
void TfrmMainCorvane::TrayIconDblClick(QObject* Sender) { mniRestoreClick(Sender); }
void TfrmMainCorvane::mniOnTopClick(QObject*) { Tray().ToggleOnTop(); }
void TfrmMainCorvane::mniMinTrayClick(QObject*) { Tray().ToggleMinimizeToTray(); }

// Throws rather than dereferencing a null pointer when a handler comes too early.
TTrayAndWindowState& TfrmMainCorvane::Tray() const {
  if (!tray_) throw std::logic_error("The tray icon is not there yet");
  return *tray_;
}

// Copies the labels as they stand, without reading memory again, so the text matches the window
// and its display unit. The three lines are parted by CR LF, with none after the last.
void TfrmMainCorvane::mniCopyClick(QObject*) {
  const QString twoBlanks = QStringLiteral("  ");
  const QString lineBreak = QStringLiteral("\r\n");
  const QString text = lbPhysDesc->text() + twoBlanks + lbPhys->text() + lineBreak +
                       lbPageDesc->text() + twoBlanks + lbVirt->text() + lineBreak +
                       lbTotlDesc->text() + twoBlanks + lbTotl->text();
  world_.Clipboard.SetText(text.toStdString());
}

void TfrmMainCorvane::mniClearClick(QObject*) { world_.Clipboard.Clear(); }
