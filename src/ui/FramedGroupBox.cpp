#include "ui/FramedGroupBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// The caption starts this far from the box's left edge, with a blank pixel either side.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPad = 1;

}  // namespace

FramedGroupBox::FramedGroupBox(QWidget* parent) : QGroupBox(parent) {}

void FramedGroupBox::PlaceOnTopLine(QLabel& label) const {
  const QFontMetrics metrics = label.fontMetrics();
  const int textWidth = label.text().isEmpty() ? 0 : metrics.horizontalAdvance(label.text()) + 2 * kCaptionPad;
  label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label.setAutoFillBackground(true);
  label.setGeometry(width() - kCaptionLeft - textWidth, 0, textWidth, metrics.height());
}

int FramedGroupBox::FrameTop() const { return fontMetrics().height() / 2; }

QRect FramedGroupBox::CaptionRect() const {
  if (title().isEmpty()) return {};
  const QFontMetrics metrics = fontMetrics();
  const int textWidth = metrics.horizontalAdvance(title());
  return {kCaptionLeft, 0, textWidth + 2 * kCaptionPad, metrics.height()};
}

void FramedGroupBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect frame(0, FrameTop(), width(), height() - FrameTop());
  // An etched line: a shadow line with a light one just inside it.
  qDrawShadeRect(&painter, frame, palette(), true, 1, 0, nullptr);

  // A label changing inside the box repaints the box under it at every refresh:
  // measuring the caption is the dear part, and is left out when the caption's rows
  // are not to be painted.
  if (event->rect().top() >= fontMetrics().height()) return;
  const QRect caption = CaptionRect();
  if (caption.isEmpty()) return;
  painter.fillRect(caption, palette().brush(backgroundRole()));
  style()->drawItemText(&painter, caption.adjusted(kCaptionPad, 0, -kCaptionPad, 0),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                        isEnabled(), title(), foregroundRole());
}
