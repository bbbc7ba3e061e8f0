/*
 * Draws the requested picture with painter calls each time the icon engine needs it at some size.
 * HelpMenuPicture hands DrawnIcon a callback, which runs Render with the size in pixels. Render
 * prepares a clear square pixmap and scales the painter, so that Draw can work in the same 16-unit
 * coordinates whatever the size.
 */
#include "ui/HelpMenuPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/DrawnIcon.h"

namespace {

// Each picture is drawn on a 16 by 16 grid.
void Draw(QPainter& p, HelpPicture picture) {
  switch (picture) {
    case HelpPicture::Contents:  // a closed book
      p.setPen(QPen(QColor(0, 0, 96), 1));
      p.setBrush(QColor(40, 80, 200));
      p.drawRect(3, 1, 10, 14);
      // Without a pen a rectangle fills just the units given; a pen left on would add half its
      // width on each side.
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRect(11, 2, 2, 13);
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(5, 5, 9, 5);
      p.drawLine(5, 7, 9, 7);
      break;
    case HelpPicture::About:  // an "i" on a blue disc
      p.setPen(QPen(QColor(0, 0, 96), 1));
      p.setBrush(QColor(40, 80, 200));
      // The one-unit outline runs from 0.5 to 15.5, so its outer edge reaches 0 and 16 and is not
      // cut off by the picture's border.
      p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(6.5, 2.5, 3, 3));
      p.drawRect(7, 7, 2, 6);
      break;
    // The braces are needed where a case has initialized locals: C++ does not allow the jump to a
    // later label to pass over them.
    case HelpPicture::Optimization: {  // a balloon on its string
      p.setPen(QPen(QColor(128, 0, 0), 1));
      p.setBrush(QColor(220, 40, 40));
      p.drawEllipse(QRectF(3.5, 0.5, 9, 10));
      // A path is filled as well as stroked, so with the red brush left on, the bends of the
      // string would be filled too.
      p.setBrush(Qt::NoBrush);
      QPainterPath string(QPointF(8, 10.5));
      string.cubicTo(QPointF(6, 12.5), QPointF(10, 13.5), QPointF(8, 15.5));
      p.setPen(QPen(Qt::darkGray, 1));
      p.drawPath(string);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 200, 200));
      p.drawEllipse(QRectF(5.5, 2.5, 2, 3));
      break;
    }
    case HelpPicture::Statistics: {  // three gauges
      const QColor fills[] = {QColor(0, 160, 0), QColor(230, 200, 0), QColor(220, 40, 40)};
      const int lengths[] = {12, 8, 5};
      for (int i = 0; i < 3; ++i) {
        // The rows start at 1, 6 and 11; the last frame ends at 15, inside the grid. The longest
        // bar, 12 from x 2, ends at 14, short of the frame's right side at 15.
        const int y = 1 + i * 5;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(1, y, 14, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(fills[i]);
        p.drawRect(2, y + 1, lengths[i], 3);
      }
      break;
    }
    case HelpPicture::History: {  // a curve on the black graph
      p.setPen(QPen(Qt::darkGray, 1));
      p.setBrush(Qt::black);
      p.drawRect(0, 1, 15, 13);
      const QPointF curve[] = {{1.5, 10.5}, {4.5, 7.5}, {7.5, 9.5}, {10.5, 4.5}, {14.5, 5.5}};
      p.setPen(QPen(QColor(0, 230, 0), 1.5));
      p.drawPolyline(curve, 5);
      break;
    }
    case HelpPicture::VCache:  // a disk drive with its light
      p.setPen(QPen(QColor(64, 64, 64), 1));
      p.setBrush(QColor(192, 192, 192));
      p.drawRoundedRect(QRectF(0.5, 4.5, 15, 8), 2, 2);
      p.setPen(QPen(QColor(96, 96, 96), 1));
      p.drawLine(3, 8, 10, 8);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 200, 0));
      p.drawRect(12, 9, 2, 2);
      break;
    case HelpPicture::Copyright: {  // a "C" in a ring
      p.setPen(QPen(QColor(96, 64, 0), 1.5));
      p.setBrush(QColor(255, 230, 150));
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.setBrush(Qt::NoBrush);
      // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: the arc runs
      // from 45 to 315 degrees and leaves the gap at the right.
      p.drawArc(QRectF(5, 5, 6, 6), 45 * 16, 270 * 16);
      break;
    }
    case HelpPicture::CommandLine:  // a prompt in a terminal
      p.setPen(QPen(Qt::darkGray, 1));
      p.setBrush(Qt::black);
      p.drawRect(0, 1, 15, 13);
      p.setPen(QPen(Qt::white, 1.5));
      p.drawLine(QPointF(3, 5), QPointF(6, 7.5));
      p.drawLine(QPointF(6, 7.5), QPointF(3, 10));
      p.drawLine(QPointF(8, 11), QPointF(12, 11));
      break;
  }
}

QPixmap Render(HelpPicture picture, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's contents are undefined until filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Pen widths scale too: at size 32 the factor is 2 and a one-unit line is two pixels wide.
  p.scale(size / 16.0, size / 16.0);
  Draw(p, picture);
  return pixmap;
}

}  // namespace

QIcon HelpMenuPicture(HelpPicture picture) {
  // The picture is captured by value because the icon calls back after this function has returned.
  return DrawnIcon({16, 32}, [picture](int size) { return Render(picture, size); });
}
