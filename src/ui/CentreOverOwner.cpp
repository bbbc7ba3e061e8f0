#include "ui/CentreOverOwner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

void CentreOverOwner(QWidget& dialog, QWidget* owner) {
  QRect over;
  const QScreen* screen = nullptr;
  if (owner != nullptr) {
    over = owner->window()->frameGeometry();
    screen = owner->window()->screen();
  } else {
    screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) over = screen->availableGeometry();
  }
  if (screen == nullptr) return;
  const QSize size = dialog.frameGeometry().size();
  QPoint at(over.x() + (over.width() - size.width()) / 2,
            over.y() + (over.height() - size.height()) / 2);
  const QRect room = screen->availableGeometry();
  at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
  dialog.move(at);
}
