#include "ui/FigureLabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <vector>

FigureLabel::FigureLabel(QWidget* parent) : QLabel(parent) {}

bool FigureLabel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
      // The form places nothing over its figures; should a control come to lie beneath
      // one, it must paint there itself.
      setAttribute(Qt::WA_OpaquePaintEvent, OnlyAncestorsBeneath());
      ground_ = QImage();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      ground_ = QImage();
      break;
    default:
      break;
  }
  return QLabel::event(event);
}

void FigureLabel::paintEvent(QPaintEvent* event) {
  if (testAttribute(Qt::WA_OpaquePaintEvent)) {
    // A resize takes the ground away; a screen of another density makes it stale.
    if (ground_.isNull() || ground_.devicePixelRatio() != devicePixelRatioF()) ground_ = PaintedBeneath();
    QPainter painter(this);
    painter.drawImage(0, 0, ground_);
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
  const qreal ratio = devicePixelRatioF();
  // The window paints its whole background, so the ground is opaque: in the backing
  // store's own format it is copied, not blended, under each new figure.
  QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  std::vector<QWidget*> ancestors;
  for (QWidget* w = parentWidget(); w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
    ancestors.push_back(w);
  // Back to front, each as it paints itself on screen: the window fills its background,
  // a control only where it fills its own.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    QWidget* ancestor = *it;
    QWidget::RenderFlags flags;
    if (ancestor->isWindow() || ancestor->autoFillBackground()) flags |= QWidget::DrawWindowBackground;
    ancestor->render(&image, QPoint(), QRegion(QRect(mapTo(ancestor, QPoint()), size())), flags);
  }
  return image;
}
