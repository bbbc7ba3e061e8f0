/*
 * Works out the frame position that puts the dialog's centre on the centre of the chosen
 * rectangle, then passes it through MoveInside before moving.
 */
#include "ui/CentreOverOwner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/PlaceInView.h"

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
  // An owner at x 100, 800 wide, and a dialog 300 wide give 100 + 250 = 350.
  const QPoint at(over.x() + (over.width() - size.width()) / 2,
                  over.y() + (over.height() - size.height()) / 2);
  dialog.move(MoveInside(at, size, screen->availableGeometry()));
}
