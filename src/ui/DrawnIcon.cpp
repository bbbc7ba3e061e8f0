#include "ui/DrawnIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

class DrawnIconEngine : public QIconEngine {
 public:
  DrawnIconEngine(QList<int> sizes, std::function<QPixmap(int)> draw)
      : sizes_(std::move(sizes)), draw_(std::move(draw)) {
    std::sort(sizes_.begin(), sizes_.end());
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    QSize actual(Choose(size), Choose(size));
    if (actual.width() > size.width() || actual.height() > size.height())
      actual.scale(size, Qt::KeepAspectRatio);
    return actual;
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const int chosen = Choose(size);
    const QIcon& drawn = Drawn(chosen);
    // A normal picture at its own size is the picture itself, as an icon of all the
    // pictures gives it; the icon's path would also file it in QPixmapCache, which
    // would keep every size alive after this engine lets it go.
    if (mode == QIcon::Normal && size == QSize(chosen, chosen)) return picture_;
    return drawn.pixmap(size, 1.0, mode, state);
  }
  // size is in device pixels here.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    if (scale <= 1.0) return pixmap(size, mode, state);
    // At a fractional ratio (1.5: a tray's 22 pixels are 33) no size of the list fills
    // the device pixels, and one scaled to them is blurred: the picture is drawn at
    // the size asked.
    const int drawn = scale == std::floor(scale) ? Choose(size) : std::max(size.width(), size.height());
    return Drawn(drawn).pixmap(size / scale, scale, mode, state);
  }
  void virtual_hook(int id, void* data) override {
    if (id != ScaledPixmapHook) return QIconEngine::virtual_hook(id, data);
    auto& argument = *static_cast<ScaledPixmapArgument*>(data);
    argument.pixmap = scaledPixmap(argument.size, argument.mode, argument.state, argument.scale);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    QList<QSize> sizes;
    // Only normal pictures are drawn; the others are made from them when asked for.
    if (mode == QIcon::Normal && state == QIcon::Off)
      for (int size : sizes_) sizes.append(QSize(size, size));
    return sizes;
  }
  bool isNull() override { return sizes_.isEmpty(); }
  QString key() const override { return QStringLiteral("DrawnIconEngine"); }
  QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

 private:
  DrawnIconEngine(const DrawnIconEngine&) = default;

  // The smallest drawn size whose area holds the one asked for, else the largest.
  int Choose(const QSize& asked) const {
    const qint64 area = qint64(asked.width()) * asked.height();
    for (int size : sizes_)
      if (qint64(size) * size >= area) return size;
    return sizes_.isEmpty() ? 0 : sizes_.back();
  }

  // One picture, as an icon of its own, which scales it and makes the disabled and
  // selected looks as an icon of all the pictures would. Only the last one drawn is
  // kept: a window asks for every size once as it is made (or given the icon), and a
  // user after that (the tray, a menu) for its one size again and again.
  const QIcon& Drawn(int size) {
    if (drawnSize_ != size) {
      picture_ = draw_(size);
      drawn_ = QIcon(picture_);
      drawnSize_ = size;
    }
    return drawn_;
  }

  QList<int> sizes_;
  std::function<QPixmap(int)> draw_;
  int drawnSize_ = 0;
  QPixmap picture_;
  QIcon drawn_;
};

}  // namespace

QIcon DrawnIcon(QList<int> sizes, std::function<QPixmap(int size)> draw) {
  return QIcon(new DrawnIconEngine(std::move(sizes), std::move(draw)));
}
