#include "platform/qt/CoolTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/qt/WindowDecorations.h"

TCoolTrayIcon::TCoolTrayIcon(QObject* owner) : QObject(owner), FTray(new QSystemTrayIcon(this)) {
  connect(FTray, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { IconActivated(reason); });
  qApp->installEventFilter(this);
}

TCoolTrayIcon::~TCoolTrayIcon() { FTray->hide(); }

void TCoolTrayIcon::SetIcon(const QIcon& value) {
  FIcon = value;
  FTray->setIcon(FIcon);
}

void TCoolTrayIcon::SetPopupMenu(QMenu* value) {
  FPopupMenu = value;
  // A StatusNotifierItem host shows the menu itself, as Qt exports it over
  // com.canonical.dbusmenu; an XEmbed tray has Qt open it at the press.
  FTray->setContextMenu(value);
}

void TCoolTrayIcon::SetShowHint(bool value) {
  FShowHint = value;
  UpdateToolTip();
}

void TCoolTrayIcon::SetHint(const QString& value) {
  QString hint = value.left(MaxHintLength);
  // Never keep half of a surrogate pair.
  if (hint.size() == MaxHintLength && hint.back().isHighSurrogate()) hint.chop(1);
  // The hint is set at every refresh; the same text must not reach the tray again.
  if (hint == FHint) return;
  FHint = hint;
  UpdateToolTip();
}

void TCoolTrayIcon::SetIconVisible(bool value) { FTray->setVisible(value); }

void TCoolTrayIcon::SetMinimizeToTray(bool value) { FMinimizeToTray = value; }

void TCoolTrayIcon::UpdateToolTip() { FTray->setToolTip(FShowHint ? FHint : QString()); }

void TCoolTrayIcon::IconActivated(int reason) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick:
      if (OnDblClick) OnDblClick();
      break;
    case QSystemTrayIcon::Trigger:
      // Only a StatusNotifierItem host, which draws the icon itself and so never tells
      // where it is, activates without a place; it has no double-click, and its click
      // is the one way to ask for the window. An XEmbed tray's single click does nothing.
      if (FTray->geometry().isEmpty() && OnDblClick) OnDblClick();
      break;
    case QSystemTrayIcon::Context:
      if (FPopupMenu) {
        if (QWidget* owner = FPopupMenu->parentWidget()) {
          QWidget* window = owner->window();
          window->raise();
          window->activateWindow();
        }
        // Opened already by an XEmbed tray; a StatusNotifierItem host that asks for
        // the menu by a call gets it at the cursor.
        if (!FPopupMenu->isVisible()) FPopupMenu->popup(QCursor::pos());
      }
      break;
    default:
      break;
  }
}

bool TCoolTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && !FHiddenWindows.isEmpty() && watched->isWindowType())
    WindowExposed(*static_cast<QWindow*>(watched));
  if (event->type() == QEvent::WindowStateChange && FMinimizeToTray && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    // Without a tray a hidden window could never be brought back: it stays on the taskbar.
    if (widget->isWindow() && widget->isMinimized() && QSystemTrayIcon::isSystemTrayAvailable())
      // Hidden after the state change has run its course, not inside it.
      QTimer::singleShot(0, this, [this] { HideMinimizedWindows(); });
  }
  return QObject::eventFilter(watched, event);
}

void TCoolTrayIcon::HideMinimizedWindows() {
  if (!FMinimizeToTray) return;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isMinimized()) {
      window->hide();
      if (!FHiddenWindows.contains(window)) FHiddenWindows.append(window);
    }
  }
}

void TCoolTrayIcon::WindowExposed(QWindow& window) {
  if (!window.isExposed()) return;
  FHiddenWindows.removeAll(nullptr);
  for (qsizetype i = 0; i < FHiddenWindows.size(); ++i) {
    QWidget* widget = FHiddenWindows[i];
    if (widget->windowHandle() != &window) continue;
    FHiddenWindows.removeAt(i);
    // The window manager dropped the hidden window's state, and Qt maps a window that
    // leaves the minimized state before it writes that state again, so the manager may
    // take the window back as an ordinary one. Now that it is mapped, ask once more.
    if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) AskToStayAbove(*widget);
    return;
  }
}
