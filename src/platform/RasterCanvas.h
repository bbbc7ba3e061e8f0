#pragma once
#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

// An image kept as 32-bit pixels in memory, with the canvas the history graph draws on.
// Pixels lie row after row, Width() per row and no padding, each 0xFFRRGGBB in a
// native 32-bit word: QImage's Format_RGB32, so a window can show Bits() as a QImage
// without a copy. Pixels outside the image are ignored. Colours are drawn as the RGB
// colours they name; system colours are not resolved here (the graph uses none).
class TRasterCanvas : public IImage, public ICanvas {
 public:
  // A new image is white, like a fresh bitmap.
  TRasterCanvas(int width, int height, TColor background = clWhite);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  ICanvas& Canvas() override { return *this; }
  void Fill(TColor color) override;

  void SetPenColor(TColor color) override { pen_ = ToPixel(color); }
  void SetPenStyle(TPenStyle style) override { style_ = style; }
  void MoveTo(int x, int y) override;
  // A dotted pen sets every other pixel, starting with the first; the gaps keep
  // what was there.
  void LineTo(int x, int y) override;
  void SetPixel(int x, int y, TColor color) override { Put(x, y, ToPixel(color)); }

  // The colour at (x, y) as $00BBGGRR; only for points inside the image.
  TColor Pixel(int x, int y) const;
  const std::uint32_t* Bits() const { return pixels_.data(); }
  int BytesPerLine() const { return width_ * 4; }

  static std::uint32_t ToPixel(TColor color);

 private:
  void Put(int x, int y, std::uint32_t pixel) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
              static_cast<std::size_t>(x)] = pixel;
  }

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  std::uint32_t pen_;
  TPenStyle style_ = TPenStyle::psSolid;
  int penX_ = 0;
  int penY_ = 0;
};
