#include "ui/HistoryImage.h"

#include <QImage>
#include <QPainter>

THistoryImage::THistoryImage(int width, int height, QWidget* parent)
    : QWidget(parent), Picture(width, height) {
  resize(width, height);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistoryImage::paintEvent(QPaintEvent*) {
  const QImage image(reinterpret_cast<const uchar*>(Picture.Bits()), Picture.Width(),
                     Picture.Height(), Picture.BytesPerLine(), QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}
