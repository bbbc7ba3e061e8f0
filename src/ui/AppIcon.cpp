#include "ui/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A memory module: a green board with black chips and gold contacts.
QPixmap ModulePixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.scale(size / 32.0, size / 32.0);
  p.setPen(QPen(QColor(0, 64, 0), 1));
  p.setBrush(QColor(0, 128, 0));
  p.drawRect(2, 8, 28, 17);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int x = 5; x < 28; x += 6) p.drawRect(x, 11, 4, 8);
  p.setBrush(QColor(255, 200, 0));
  for (int x = 4; x < 29; x += 3) p.drawRect(x, 22, 2, 3);
  return pixmap;
}

}  // namespace

QIcon CorvaneIcon() {
  QIcon icon;
  // Each size is drawn, never scaled: twice the sizes used for screens of twice the density.
  for (int size : {16, 22, 24, 32, 44, 48, 64, 96}) icon.addPixmap(ModulePixmap(size));
  return icon;
}
