/*
 * Picks a shown window to own a message box, and raises the box to the stay-on-top layer when a
 * window in the owner's chain is there.
 */
#include "platform/qt/BoxOwner.h"

#include <QApplication>
#include <QWidget>

namespace {

bool Shown(const QWidget* window) {
  if (window == nullptr || !window->isVisible() || window->isMinimized()) return false;
  const Qt::WindowType type = window->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

}  // namespace

QWidget* BoxOwner() {
  if (QWidget* modal = QApplication::activeModalWidget(); Shown(modal)) return modal;
  if (QWidget* active = QApplication::activeWindow(); Shown(active)) return active;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (Shown(window)) return window;
  return nullptr;
}

void KeepAboveOwner(QWidget& box, const QWidget* owner) {
  for (const QWidget* window = owner ? owner->window() : nullptr; window != nullptr;
       window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
      // Changing a window flag hides a widget that is already visible, so this must run before the
      // box is shown.
      box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
      return;
    }
  }
}
