#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Image.h"

// An image kept as 32-bit pixels in memory, with the canvas the history graph draws on.
// The graph draws in the image's own pixels (Width() × Height()); the pixels kept are
// device pixels, Ratio() of them to an image pixel, so a denser screen gets the graph
// at its own resolution. Lines and steps are drawn one device pixel thin between the
// device pixels that stand for their end points (the last device pixel of an image
// pixel in each direction); one image pixel set on its own fills its whole block. At
// ratio 1 device and image pixels are the same.
// Device pixels lie row after row, DeviceWidth() per row and no padding, each
// 0xFFRRGGBB in a native 32-bit word: QImage's Format_RGB32, so a window can show
// Bits() as a QImage without a copy. Pixels outside the image are ignored. Colours are
// drawn as the RGB colours they name; system colours are not resolved here (the graph
// uses none).
class TRasterCanvas : public IImage, public ICanvas {
 public:
  // A new image is white, like a fresh bitmap. A ratio below 1 counts as 1.
  TRasterCanvas(int width, int height, TColor background = clWhite, double ratio = 1.0);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  ICanvas& Canvas() override { return *this; }
  void Fill(TColor color) override;

  void SetPenColor(TColor color) override { pen_ = ToPixel(color); }
  void SetPenStyle(TPenStyle style) override { style_ = style; }
  void MoveTo(int x, int y) override;
  // A dotted pen sets every other device pixel, starting with the first; the gaps keep
  // what was there.
  void LineTo(int x, int y) override;
  void SetPixel(int x, int y, TColor color) override;
  void DrawStep(int x1, int y1, int x2, int y2, TColor color) override;

  double Ratio() const { return ratio_; }
  int DeviceWidth() const { return deviceWidth_; }
  int DeviceHeight() const { return deviceHeight_; }
  // The colour of the device pixel (x, y) as $00BBGGRR; only for points inside.
  TColor Pixel(int x, int y) const;
  const std::uint32_t* Bits() const;
  int BytesPerLine() const { return deviceWidth_ * 4; }

  // Device pixels, right and bottom exclusive.
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
  };
  // Where the device pixels differ from when this was last asked (or from the new
  // image): a curve erased and drawn again in the same place is no change.
  Rect TakeChanges();

  static std::uint32_t ToPixel(TColor color);

 private:
  // The device position of the edge before image pixel v. Every pixel of a line asks,
  // so the common ratio 1 does without the floating point.
  int Edge(int v) const { return ratio_ == 1.0 ? v : static_cast<int>(std::floor(v * ratio_ + 0.5)); }
  // The device pixel that stands for image pixel v in a line.
  int At(int v) const { return Edge(v + 1) - 1; }
  std::size_t DevicePixels() const {
    return static_cast<std::size_t>(deviceWidth_) * static_cast<std::size_t>(deviceHeight_);
  }
  // The pixels, laid out at the first drawing: until then every one is the background.
  void Lay() const;
  // Only once the pixels are laid.
  void Put(int x, int y, std::uint32_t pixel);
  // Bresenham between device pixels; the first and the last point as asked.
  void DeviceLine(int x0, int y0, int x1, int y1, std::uint32_t pixel, bool first, bool last,
                  bool dotted);

  int width_;
  int height_;
  double ratio_;
  int deviceWidth_;
  int deviceHeight_;
  // The colour the image was made in, and the one every pixel has until the pixels
  // are laid (a fill before then only changes it).
  std::uint32_t made_;
  std::uint32_t background_;
  // None until something is drawn or shown: a graph kept behind another tab draws
  // nothing, and need not hold two pictures of a blank image.
  mutable std::vector<std::uint32_t> pixels_;
  // The pixels as last taken (none: as made), and the device rectangle touched since.
  std::vector<std::uint32_t> taken_;
  Rect touched_;
  std::uint32_t pen_;
  TPenStyle style_ = TPenStyle::psSolid;
  int penX_ = 0;
  int penY_ = 0;
};
