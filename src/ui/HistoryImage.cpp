#include "ui/HistoryImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace {

// A chart to a screen reader, not a filler: its name and description (what it shows
// now) are the widget's own.
QAccessibleInterface* HistoryInterface(const QString& className, QObject* object) {
  if (className != QLatin1String(THistoryImage::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

}  // namespace

THistoryImage::THistoryImage(QWidget* parent)
    : QWidget(parent), Picture(0, 0, clWhite, devicePixelRatioF()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QAccessible::installFactory(HistoryInterface);
}

THistoryImage::THistoryImage(int width, int height, QWidget* parent) : THistoryImage(parent) {
  setPictureSize({width, height});
  resize(width, height);
}

void THistoryImage::setPictureSize(const QSize& size) {
  Picture = TRasterCanvas(size.width(), size.height(), clWhite, devicePixelRatioF());
}

void THistoryImage::ShowChanges() {
  // Behind another tab nothing is shown, and finding what changed is most of the cost of
  // a refresh; once visible again the whole picture is shown.
  if (!isVisible()) {
    FChangedWhileHidden = true;
    return;
  }
  const TRasterCanvas::Rect changed = Picture.TakeChanges();
  if (FChangedWhileHidden) {
    FChangedWhileHidden = false;
    update();
    return;
  }
  if (changed.Empty()) return;
  const qreal ratio = Picture.Ratio();
  update(QRectF(QPointF(changed.left, changed.top) / ratio,
                QPointF(changed.right, changed.bottom) / ratio)
             .toAlignedRect());
}

void THistoryImage::paintEvent(QPaintEvent*) {
  QImage image(reinterpret_cast<const uchar*>(Picture.Bits()), Picture.DeviceWidth(),
               Picture.DeviceHeight(), Picture.BytesPerLine(), QImage::Format_RGB32);
  image.setDevicePixelRatio(Picture.Ratio());
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}
