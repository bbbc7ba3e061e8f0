#include "platform/RasterCanvas.h"

#include <algorithm>
#include <cstdlib>

TRasterCanvas::TRasterCanvas(int width, int height, TColor background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              ToPixel(background)),
      pen_(ToPixel(clBlack)) {}

std::uint32_t TRasterCanvas::ToPixel(TColor color) {
  return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(color)) << 16) |
         (static_cast<std::uint32_t>(GreenOf(color)) << 8) |
         static_cast<std::uint32_t>(BlueOf(color));
}

TColor TRasterCanvas::Pixel(int x, int y) const {
  const std::uint32_t p =
      pixels_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x));
  return RGBColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                  static_cast<int>(p & 0xFF));
}

void TRasterCanvas::Fill(TColor color) { std::fill(pixels_.begin(), pixels_.end(), ToPixel(color)); }

void TRasterCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TRasterCanvas::LineTo(int x, int y) {
  // Bresenham from the pen to (x, y), the end point left out.
  int cx = penX_, cy = penY_;
  const int dx = std::abs(x - cx), dy = -std::abs(y - cy);
  const int sx = cx < x ? 1 : -1, sy = cy < y ? 1 : -1;
  int err = dx + dy;
  bool on = true;
  while (cx != x || cy != y) {
    if (on || style_ == TPenStyle::psSolid) Put(cx, cy, pen_);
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
  penX_ = x;
  penY_ = y;
}
