#include "ui/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include "ui/DrawnIcon.h"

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

// A warning sign over the right half: an amber triangle with a black "!", large
// enough to read at the tray's 16 pixels.
void DrawWarningSign(QPixmap& pixmap) {
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = pixmap.width() / pixmap.devicePixelRatio();
  p.scale(side / 32.0, side / 32.0);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(255, 176, 0));
  p.drawPolygon(QPolygonF({QPointF(23, 2), QPointF(31, 30), QPointF(15, 30)}));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRect(QRectF(22, 10, 2.5, 11));
  p.drawRect(QRectF(22, 24, 2.5, 3));
}

}  // namespace

QIcon CorvaneIcon() {
  // Each size is drawn, never scaled: twice the sizes used for screens of twice the density.
  return DrawnIcon({16, 22, 24, 32, 44, 48, 64, 96}, ModulePixmap);
}

QIcon CorvaneWarningIcon() {
  const QIcon plain = CorvaneIcon();
  QIcon icon;
  for (const QSize& size : plain.availableSizes()) {
    QPixmap pixmap = plain.pixmap(size);
    DrawWarningSign(pixmap);
    icon.addPixmap(pixmap);
  }
  return icon;
}
