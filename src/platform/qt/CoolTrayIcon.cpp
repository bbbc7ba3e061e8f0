#include "platform/qt/CoolTrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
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

void TCoolTrayIcon::SetPopupMenu(QMenu* value) { FPopupMenu = value; }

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
      FLastTrigger = -1;
      if (OnDblClick) OnDblClick();
      break;
    case QSystemTrayIcon::Trigger: {
      // A StatusNotifierItem host reports each left click alone; two within the
      // double-click interval are the double-click an XEmbed tray reports itself.
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      if (FLastTrigger >= 0 && now - FLastTrigger <= QApplication::doubleClickInterval()) {
        FLastTrigger = -1;
        if (OnDblClick) OnDblClick();
      } else {
        FLastTrigger = now;
      }
      break;
    }
    case QSystemTrayIcon::Context:
      if (FPopupMenu) {
        if (QWidget* owner = FPopupMenu->parentWidget()) {
          QWidget* window = owner->window();
          window->raise();
          window->activateWindow();
        }
        FPopupMenu->popup(QCursor::pos());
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
