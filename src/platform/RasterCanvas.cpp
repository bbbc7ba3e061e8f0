/*
 * Draws thin lines, blocks and fills into a buffer of device pixels that is laid out late, and
 * reports the rectangle that changed. Drawing turns image coordinates into device ones and ends in
 * Put, which clips and widens touched_; Fill skips Put and marks the whole image. TakeChanges
 * narrows touched_ by comparing with the copy it last took, so each call resets what the next one
 * compares with.
 */
#include "platform/RasterCanvas.h"

#include <algorithm>
#include <cstdlib>

// Edge reads ratio_, so the class must declare ratio_ before the device sizes.
TRasterCanvas::TRasterCanvas(int width, int height, TColor background, double ratio)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      ratio_(std::max(ratio, 1.0)),
      deviceWidth_(Edge(width_)),
      deviceHeight_(Edge(height_)),
      made_(ToPixel(background)),
      background_(made_),
      pen_(ToPixel(clBlack)) {}

void TRasterCanvas::Lay() const {
  if (pixels_.empty())
    pixels_.assign(DevicePixels(), background_);
}

const std::uint32_t* TRasterCanvas::Bits() const {
  Lay();
  return pixels_.data();
}

std::uint32_t TRasterCanvas::ToPixel(TColor color) {
  return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(color)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
         static_cast<std::uint32_t>(BlueOf(color));
}

TColor TRasterCanvas::Pixel(int x, int y) const {
  Lay();
  const std::uint32_t p =
      pixels_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(deviceWidth_) +
                 static_cast<std::size_t>(x));
  return RGBColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                  static_cast<int>(p & 0xFF));
}

void TRasterCanvas::Put(int x, int y, std::uint32_t pixel) {
  if (x < 0 || y < 0 || x >= deviceWidth_ || y >= deviceHeight_) return;
  std::uint32_t& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(deviceWidth_) +
                             static_cast<std::size_t>(x)];
  // A pixel that keeps its colour leaves touched_ alone, which spares TakeChanges the scan.
  if (p == pixel) return;
  p = pixel;
  if (touched_.Empty()) {
    touched_ = {x, y, x + 1, y + 1};
  } else {
    touched_.left = std::min(touched_.left, x);
    touched_.top = std::min(touched_.top, y);
    touched_.right = std::max(touched_.right, x + 1);
    touched_.bottom = std::max(touched_.bottom, y + 1);
  }
}

void TRasterCanvas::Fill(TColor color) {
  if (pixels_.empty())
    background_ = ToPixel(color);
  else
    std::fill(pixels_.begin(), pixels_.end(), ToPixel(color));
  touched_ = {0, 0, deviceWidth_, deviceHeight_};
}

void TRasterCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TRasterCanvas::LineTo(int x, int y) {
  // The end pixel is left out: a following LineTo starts there and paints it.
  DeviceLine(At(penX_), At(penY_), At(x), At(y), pen_, true, false, style_ == TPenStyle::psDot);
  penX_ = x;
  penY_ = y;
}

void TRasterCanvas::SetPixel(int x, int y, TColor color) {
  const std::uint32_t pixel = ToPixel(color);
  Lay();
  // Neighbouring blocks share an edge, so they neither overlap nor leave a gap: at ratio 1.5 image
  // column 0 covers device columns 0 and 1, and column 1 covers device column 2.
  for (int dy = Edge(y); dy < Edge(y + 1); ++dy)
    for (int dx = Edge(x); dx < Edge(x + 1); ++dx) Put(dx, dy, pixel);
}

void TRasterCanvas::DrawStep(int x1, int y1, int x2, int y2, TColor color) {
  // From just after the step's start to its end: at ratio 1 the end pixel alone.
  DeviceLine(At(x1), At(y1), At(x2), At(y2), ToPixel(color), false, true, false);
}

void TRasterCanvas::DeviceLine(int x0, int y0, int x1, int y1, std::uint32_t pixel, bool first,
                               bool last, bool dotted) {
  Lay();
  int cx = x0, cy = y0;
  const int dx = std::abs(x1 - cx), dy = -std::abs(y1 - cy);
  const int sx = cx < x1 ? 1 : -1, sy = cy < y1 ? 1 : -1;
  // dy is negative, so err weighs both axes and one turn may step in x, in y or in both: from
  // (0,0) to (3,1) err starts at 2 and the walk goes to (1,0), (2,1), (3,1).
  int err = dx + dy;
  bool on = true;
  bool start = true;
  while (cx != x1 || cy != y1) {
    if ((first || !start) && (on || !dotted)) Put(cx, cy, pixel);
    start = false;
    on = !on;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
  // A step of no length gets here with start still set and draws nothing.
  if (last && (first || !start)) Put(cx, cy, pixel);
}

TRasterCanvas::Rect TRasterCanvas::TakeChanges() {
  Rect changed;
  bool any = false;
  if (!touched_.Empty()) {
    Lay();
    // Compare with made_, not background_: a Fill before the pixels were laid has changed
    // background_, and that must show as a change.
    if (taken_.empty()) taken_.assign(DevicePixels(), made_);
  }
  for (int y = touched_.top; y < touched_.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(deviceWidth_);
    for (int x = touched_.left; x < touched_.right; ++x) {
      const std::size_t i = row + static_cast<std::size_t>(x);
      if (pixels_[i] == taken_[i]) continue;
      taken_[i] = pixels_[i];
      if (!any) {
        changed = {x, y, x + 1, y + 1};
        any = true;
      } else {
        changed.left = std::min(changed.left, x);
        changed.right = std::max(changed.right, x + 1);
        changed.bottom = y + 1;
      }
    }
  }
  touched_ = {};
  return changed;
}
