#include "ui/TrayAndWindowState.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <utility>

#include "platform/qt/CoolTrayIcon.h"
#include "platform/qt/Guard.h"
#include "platform/qt/WindowDecorations.h"

TTrayAndWindowState::TTrayAndWindowState(QMainWindow& window, const TrayAndWindowControls& controls,
                                         QMenu* popup, std::function<void()> onDoubleClick)
    : window_(window), c_(controls), trayIcon_(std::make_unique<TCoolTrayIcon>()) {
  trayIcon_->SetIcon(QApplication::windowIcon());
  trayIcon_->SetPopupMenu(popup);
  trayIcon_->SetShowHint(true);
  // Put in the tray once the event loop runs, just after the window is mapped: the
  // icon's own X window takes a fifth of the start, and the window matters first.
  QTimer::singleShot(0, trayIcon_.get(), [icon = trayIcon_.get()] { icon->SetIconVisible(true); });
  trayIcon_->OnDblClick = [onDoubleClick = std::move(onDoubleClick)] { Guarded(onDoubleClick); };
}

TTrayAndWindowState::~TTrayAndWindowState() = default;

void TTrayAndWindowState::ApplicationMinimize() {
  // A window in the tray is minimized, whatever state the window manager left it in.
  if (window_.isMinimized() || (isMinimized_ && !window_.isVisible())) return;
  window_.showMinimized();
}

void TTrayAndWindowState::ApplicationRestore() {
  // A window minimized to the tray is hidden as well as minimized.
  if (!window_.isMinimized() && window_.isVisible()) return;
  // Before Qt maps it again: it may still carry the state of the minimized window it
  // was, with Qt and with the window manager, and be mapped iconified.
  if (!window_.isVisible()) AskToMapAsNormal(window_);
  window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
  window_.show();
  window_.raise();
  window_.activateWindow();
}

void TTrayAndWindowState::FollowWindowState() {
  // Every way of minimizing and restoring ends here: the window's own button, the
  // window manager, the tray and menu commands. A window minimized to the tray is
  // withdrawn, and the window manager then reports it as no longer minimized, at a
  // moment that depends on the machine's load: only showing it again restores it.
  if (!window_.isVisible()) return;
  const bool minimized = window_.windowState().testFlag(Qt::WindowMinimized);
  if (minimized && !isMinimized_)
    Guarded([this] { Minimized(); });
  else if (!minimized && isMinimized_)
    Guarded([this] { Restored(); });
}

void TTrayAndWindowState::Minimized() {
  isMinimized_ = true;
  c_.mniMinimize->setEnabled(false);
  c_.mniRestore->setEnabled(true);
}

void TTrayAndWindowState::Restored() {
  isMinimized_ = false;
  c_.mniMinimize->setEnabled(true);
  c_.mniRestore->setEnabled(false);
}

void TTrayAndWindowState::MinimizeCommand() {
  ApplicationMinimize();
  c_.mniMinimize->setEnabled(false);
  c_.mniRestore->setEnabled(true);
}

void TTrayAndWindowState::RestoreCommand() {
  ApplicationRestore();
  c_.mniMinimize->setEnabled(true);
  c_.mniRestore->setEnabled(false);
}

void TTrayAndWindowState::ToggleOnTop() {
  c_.mniOnTop->setChecked(!c_.mniOnTop->isChecked());
  SetStaysOnTop(c_.mniOnTop->isChecked());
}

void TTrayAndWindowState::SetStaysOnTop(bool onTop) { SetStaysAbove(window_, onTop); }

void TTrayAndWindowState::ToggleMinimizeToTray() {
  c_.mniMinTray->setChecked(!c_.mniMinTray->isChecked());
  trayIcon_->SetMinimizeToTray(c_.mniMinTray->isChecked());
}
