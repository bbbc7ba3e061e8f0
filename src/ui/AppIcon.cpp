#include "ui/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QRect>
#include <iterator>

#include "ui/DrawnIcon.h"

namespace {

// Where the memory module's parts lie on one pixel grid: a board with a one-pixel
// dark frame, four black chips and a row of gold contacts along its bottom edge.
struct ModuleGrid {
  int size;
  QRect board;  // frame included
  int chipLeft, chipWidth, chipPitch, chipTop, chipHeight;
  int contactLeft, contactWidth, contactPitch, contactCount, contactTop, contactHeight;
};

// The small sizes have a layout of their own, whole pixels throughout, so that their
// edges stay sharp: scaled down from 32, a one-pixel frame becomes a blend of colours.
// The 32 grid is also drawn scaled for the sizes without a layout of their own.
constexpr ModuleGrid kGrids[] = {
    {16, {1, 4, 15, 9}, 3, 2, 3, 6, 3, 3, 1, 2, 6, 10, 2},
    {22, {1, 5, 19, 12}, 3, 3, 4, 7, 5, 3, 1, 2, 8, 13, 3},
    {24, {1, 5, 22, 14}, 3, 3, 5, 7, 6, 3, 2, 3, 6, 15, 3},
    {32, {2, 8, 29, 18}, 5, 4, 6, 11, 8, 4, 2, 3, 9, 22, 3},
};

void DrawModule(QPainter& p, const ModuleGrid& g) {
  p.fillRect(g.board, QColor(0, 64, 0));
  p.fillRect(g.board.adjusted(1, 1, -1, -1), QColor(0, 128, 0));
  for (int i = 0; i < 4; ++i)
    p.fillRect(g.chipLeft + i * g.chipPitch, g.chipTop, g.chipWidth, g.chipHeight, Qt::black);
  for (int i = 0; i < g.contactCount; ++i)
    p.fillRect(g.contactLeft + i * g.contactPitch, g.contactTop, g.contactWidth, g.contactHeight,
               QColor(255, 200, 0));
}

QPixmap ModulePixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  for (const ModuleGrid& grid : kGrids)
    if (grid.size == size) {
      DrawModule(p, grid);
      return pixmap;
    }
  const ModuleGrid& base = kGrids[std::size(kGrids) - 1];
  p.scale(size / double(base.size), size / double(base.size));
  DrawModule(p, base);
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
