#include "controls/ALProgressBar.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/ALProgressBarAccessible.h"
#include "controls/SystemColors.h"
#include "platform/MulDiv.h"
#include "platform/Rounding.h"

TALProgressBar::TALProgressBar(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted from the frame, so Qt need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  FFrameFont = font();
  resize(200, 20);
  InstallGaugeAccessibility();
}

TALProgressBar::~TALProgressBar() = default;

void TALProgressBar::SetBackgroundColor(TColor value) {
  FBackgroundColor = value;
  Paint();
}

void TALProgressBar::SetBarBitmap(const QImage& value) {
  FBarBitmap = value.isNull() ? QImage() : value.copy();
  Paint();
}

void TALProgressBar::SetBarColor1(TColor value) {
  FBarColor1 = value;
  Paint();
}

void TALProgressBar::SetBarColor2(TColor value) {
  FBarColor2 = value;
  Paint();
}

void TALProgressBar::SetBarColor3(TColor value) {
  FBarColor3 = value;
  Paint();
}

void TALProgressBar::SetBarColorStyle(TBarColorStyle value) {
  FBarColorStyle = value;
  Paint();
}

void TALProgressBar::SetBorderColor1(TColor value) {
  FBorderColor1 = value;
  Paint();
}

void TALProgressBar::SetBorderColor2(TColor value) {
  FBorderColor2 = value;
  Paint();
}

void TALProgressBar::SetDirection(TProgressDirection value) {
  FDirection = value;
  Paint();
}

void TALProgressBar::SetMax(std::int32_t value) {
  FMax = value;
  Paint();
}

void TALProgressBar::SetMin(std::int32_t value) {
  FMin = value;
  Paint();
}

void TALProgressBar::SetPosition(std::int32_t value) {
  if (value == FPosition || value > FMax || value < FMin) return;
  FPosition = value;
  RebuildCache = false;
  Paint();
  RebuildCache = true;
  // Only while a screen reader listens: the event makes the gauge's accessible interface.
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(this, FPosition);
    QAccessible::updateAccessibility(&changed);
  }
}

void TALProgressBar::SetPosTextPrefix(const QString& value) {
  FPosTextPrefix = value;
  Paint();
}

void TALProgressBar::SetPosTextSuffix(const QString& value) {
  FPosTextSuffix = value;
  Paint();
}

QString TALProgressBar::PosText() const { return FPosTextPrefix + QString::number(FPosition) + FPosTextSuffix; }

void TALProgressBar::SetShowBorder(bool value) {
  FShowBorder = value;
  Paint();
}

void TALProgressBar::SetShowPosText(bool value) {
  FShowPosText = value;
  Paint();
}

void TALProgressBar::SetFontColor(TColor value) {
  FFontColor = value;
  Paint();
}

TColor TALProgressBar::ColorToRGB(TColor color) const { return ::ColorToRGB(color, palette()); }

TColor TALProgressBar::GradientColor(TColor start, TColor end, int k, int n) const {
  if (k < 1 || k > n)
    throw ERangeError("ColorIndex can't be less than 1 or greater than " + std::to_string(n));
  const TColor from = ColorToRGB(start);
  if (n == 1) return from;
  const TColor to = ColorToRGB(end);
  const auto channel = [&](int s, int e) { return s + MulDiv(k - 1, e - s, n - 1); };
  return RGBColor(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
                  channel(BlueOf(from), BlueOf(to)));
}

namespace {

// The control's rectangle around every device pixel in which two frames differ; all of
// the control when their sizes differ. Empty when they are the same.
QRect ChangedRect(const QImage& before, const QImage& after, const QRect& whole) {
  if (before.size() != after.size() || before.devicePixelRatio() != after.devicePixelRatio())
    return whole;
  const int width = after.width(), height = after.height();
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      if (a[x] == b[x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return {};
  const qreal ratio = after.devicePixelRatio();
  return QRectF(QPointF(left, top) / ratio, QPointF(right + 1, bottom + 1) / ratio).toAlignedRect();
}

}  // namespace

void TALProgressBar::Paint() {
  // A hidden gauge shows nothing: its frame waits until it is shown or looked at, so
  // the setters of a window being built compose nothing.
  if (!isVisible()) {
    FComposePending = true;
    FPendingRebuild = FPendingRebuild || RebuildCache;
    return;
  }
  const QImage shown = FFrameBitmap;
  ComposeFrame(RebuildCache);
  // Only what the new frame changed goes to the screen; an unchanged frame costs nothing.
  const QRect changed = ChangedRect(shown, FFrameBitmap, rect());
  if (changed.isEmpty()) return;
  FFrameComposed = true;
  repaint(changed);
  FFrameComposed = false;
}

void TALProgressBar::paintEvent(QPaintEvent*) {
  // A paint request of the window composes afresh (with the cache rebuilt);
  // Paint's own request shows the frame it has just composed.
  if (!FFrameComposed) ComposeFrame(RebuildCache);
  if (FFrameBitmap.isNull()) return;
  QPainter(this).drawImage(0, 0, FFrameBitmap);
}

void TALProgressBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    FFrameFont = font();
    Paint();
  }
}

const QImage& TALProgressBar::FrameBitmap() const {
  ComposePending();
  return FFrameBitmap;
}

const QImage& TALProgressBar::CacheBitmap() const {
  ComposePending();
  return FCacheBitmap;
}

void TALProgressBar::ComposePending() const {
  // What the skipped paints would have composed; the bitmaps are the gauge's working
  // state, not its value.
  if (FComposePending) const_cast<TALProgressBar*>(this)->ComposeFrame(false);
}

void TALProgressBar::ComposeFrame(bool rebuild) {
  rebuild = rebuild || FPendingRebuild;
  FComposePending = false;
  FPendingRebuild = false;
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) {
    FFrameBitmap = QImage();
    return;
  }
  // The bitmaps hold device pixels, so a high-density screen gets the bar at its own
  // resolution; everything is drawn in the control's pixels and scaled by the painter.
  const qreal ratio = devicePixelRatioF();
  if (FFrameBitmap.size() != QSize(w, h) * ratio || FFrameBitmap.devicePixelRatio() != ratio) {
    FFrameBitmap = QImage(QSize(w, h) * ratio, QImage::Format_RGB32);
    FFrameBitmap.setDevicePixelRatio(ratio);
  }
  // A cache of another size (the control resized without a paint, or moved to a
  // screen of another density) can't be reused.
  DrawBar(rebuild || FCacheBitmap.size() != FFrameBitmap.size() ||
          FCacheBitmap.devicePixelRatio() != ratio);
  if (FShowBorder) DrawBorder();
  if (FShowPosText) DrawPosText();
}

void TALProgressBar::DrawBar(bool rebuild) {
  const int w = width();
  const int h = height();
  if (!FBarBitmap.isNull() || FBarColorStyle != cs1Color) {
    if (rebuild) {
      FCacheBitmap = QImage(FFrameBitmap.size(), QImage::Format_RGB32);
      FCacheBitmap.setDevicePixelRatio(FFrameBitmap.devicePixelRatio());
      if (!FBarBitmap.isNull())
        TileBarBitmap();
      else
        BuildGradient();
    }
    FFrameBitmap = FCacheBitmap.copy();
  } else {
    FFrameBitmap.fill(ToQColor(ColorToRGB(FBarColor1)));
  }

  const int b = FShowBorder ? 1 : 0;
  const int right = w - b;
  const int bottom = h - b;
  const bool horizontal = FDirection == pdLeftToRight || FDirection == pdRightToLeft;
  const int length = (horizontal ? w : h) - 2 * b;
  int filled = 0;
  if (FPosition > FMin) {
    const std::int64_t span = std::llabs(static_cast<std::int64_t>(FMax) - FMin);
    // An empty range or a Position above Max shows the full bar.
    filled = span == 0 ? length
                       : static_cast<int>(RoundHalfEven(static_cast<long double>(
                                                            static_cast<std::int64_t>(FPosition) - FMin) /
                                                        span * length));
    if (filled > length) filled = length;
  }
  const int rest = length - filled;
  if (rest <= 0) return;
  QRect background;
  switch (FDirection) {
    case pdLeftToRight:
      background = QRect(QPoint(right - rest, b), QPoint(right - 1, bottom - 1));
      break;
    case pdRightToLeft:
      background = QRect(QPoint(b, b), QPoint(b + rest - 1, bottom - 1));
      break;
    case pdBottomToTop:
      background = QRect(QPoint(b, b), QPoint(right - 1, b + rest - 1));
      break;
    case pdTopToBottom:
      background = QRect(QPoint(b, bottom - rest), QPoint(right - 1, bottom - 1));
      break;
  }
  QPainter(&FFrameBitmap).fillRect(background, ToQColor(ColorToRGB(FBackgroundColor)));
}

void TALProgressBar::BuildGradient() {
  const bool columns = FDirection == pdLeftToRight || FDirection == pdRightToLeft;
  const bool fromFarEnd = FDirection == pdRightToLeft || FDirection == pdBottomToTop;
  const int w = width();
  const int h = height();
  const int n = columns ? w : h;
  QPainter painter(&FCacheBitmap);
  const auto run = [&](int first, int count, TColor start, TColor end) {
    for (int k = 1; k <= count; ++k) {
      const int line = first + k - 1;
      const QColor color = ToQColor(GradientColor(start, end, k, count));
      if (columns)
        painter.fillRect(line, 0, 1, h, color);
      else
        painter.fillRect(0, line, w, 1, color);
    }
  };
  if (FBarColorStyle == cs2Colors) {
    if (fromFarEnd)
      run(0, n, FBarColor2, FBarColor1);
    else
      run(0, n, FBarColor1, FBarColor2);
    return;
  }
  const int half = n / 2;
  if (fromFarEnd) {
    run(0, half, FBarColor3, FBarColor2);
    run(half, n - half, FBarColor2, FBarColor1);
  } else {
    run(0, half, FBarColor1, FBarColor2);
    run(half, n - half, FBarColor2, FBarColor3);
  }
}

void TALProgressBar::TileBarBitmap() {
  const int bw = FBarBitmap.width();
  const int bh = FBarBitmap.height();
  QPainter painter(&FCacheBitmap);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (int r = 0; r <= height() / bh; ++r)
    for (int c = 0; c <= width() / bw; ++c) painter.drawImage(c * bw, r * bh, FBarBitmap);
}

void TALProgressBar::DrawBorder() {
  const int w = width();
  const int h = height();
  QPainter painter(&FFrameBitmap);
  // Top row and left column; then the bottom row from x = 1 and the right column from y = 1.
  const QColor first = ToQColor(ColorToRGB(FBorderColor1));
  painter.fillRect(0, 0, w, 1, first);
  painter.fillRect(0, 0, 1, h, first);
  const QColor second = ToQColor(ColorToRGB(FBorderColor2));
  painter.fillRect(1, h - 1, w - 1, 1, second);
  painter.fillRect(w - 1, 1, 1, h - 1, second);
}

void TALProgressBar::DrawPosText() {
  const QString text = PosText();
  const QFontMetrics metrics(FFrameFont);
  const int x = width() / 2 - metrics.horizontalAdvance(text) / 2;
  const int y = height() / 2 - metrics.height() / 2;
  QPainter painter(&FFrameBitmap);
  painter.setFont(FFrameFont);
  painter.setPen(ToQColor(ColorToRGB(FFontColor)));
  // No background brush: the bar shows between the letters.
  painter.drawText(x, y + metrics.ascent(), text);
}
