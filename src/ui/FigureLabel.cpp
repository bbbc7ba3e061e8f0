#include "ui/FigureLabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

FigureLabel::FigureLabel(QWidget* parent) : QLabel(parent) {}

bool FigureLabel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      ForgetGround();
      break;
    default:
      break;
  }
  return QLabel::event(event);
}

void FigureLabel::ForgetGround() {
  // Transparent again, so that the next paint shows the controls beneath afresh.
  ground_ = QImage();
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void FigureLabel::paintEvent(QPaintEvent* event) {
  if (!ground_.isNull()) {
    QPainter(this).drawImage(0, 0, ground_);
    // On a screen of another density the ground is taken again at the next paint.
    if (ground_.devicePixelRatio() != devicePixelRatioF()) {
      ForgetGround();
      update();
    }
  } else if (QRegion(rect()).subtracted(event->region()).isEmpty() && OnlyAncestorsBeneath()) {
    // Only a paint of all of it: beyond the region painted the picture still holds the
    // figure shown before.
    ground_ = PaintedBeneath();
    // The form places nothing over its figures; should a control come to lie beneath
    // one, the label stays transparent and paints as any label does.
    if (!ground_.isNull()) setAttribute(Qt::WA_OpaquePaintEvent, true);
  }
  QLabel::paintEvent(event);
}

bool FigureLabel::OnlyAncestorsBeneath() const {
  const QWidget* top = window();
  const QRect mine(mapTo(top, QPoint()), size());
  for (const QWidget* other : top->findChildren<QWidget*>()) {
    if (other == this || other->window() != top || !other->isVisible()) continue;
    if (other->isAncestorOf(this) || isAncestorOf(other)) continue;
    if (QRect(other->mapTo(top, QPoint()), other->size()).intersects(mine)) return false;
  }
  return true;
}

QImage FigureLabel::PaintedBeneath() const {
  // While the label is transparent its ancestors have just painted all of it, before
  // its own paint event, into the picture it paints into: those pixels are the ground,
  // exactly as they paint it, whatever paints them.
  QPoint offset;
  const QPaintDevice* device = redirected(&offset);
  if (device == nullptr || device->devType() != QInternal::Image) return {};
  const auto& picture = *static_cast<const QImage*>(device);
  const qreal ratio = picture.devicePixelRatio();
  if (ratio != devicePixelRatioF()) return {};
  const QRect area = QRectF(QPointF(-offset) * ratio, QSizeF(size()) * ratio).toAlignedRect();
  if (!picture.rect().contains(area)) return {};
  QImage ground = picture.copy(area);
  ground.setDevicePixelRatio(ratio);
  return ground;
}
