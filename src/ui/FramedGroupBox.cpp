#include "ui/FramedGroupBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// The caption starts this far from the box's left edge, with a blank pixel either side.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionPad = 1;

}  // namespace

FramedGroupBox::FramedGroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

int FramedGroupBox::FrameTop() const { return fontMetrics().height() / 2; }

QRect FramedGroupBox::CaptionRect() const {
  if (title().isEmpty()) return {};
  const QFontMetrics metrics = fontMetrics();
  const int textWidth = metrics.horizontalAdvance(title());
  return {kCaptionLeft, 0, textWidth + 2 * kCaptionPad, metrics.height()};
}

void FramedGroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame(0, FrameTop(), width(), height() - FrameTop());
  // An etched line: a shadow line with a light one just inside it.
  qDrawShadeRect(&painter, frame, palette(), true, 1, 0, nullptr);

  const QRect caption = CaptionRect();
  if (caption.isEmpty()) return;
  painter.fillRect(caption, palette().brush(backgroundRole()));
  style()->drawItemText(&painter, caption.adjusted(kCaptionPad, 0, -kCaptionPad, 0),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                        isEnabled(), title(), foregroundRole());
}
