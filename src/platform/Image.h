#pragma once
#include "platform/Canvas.h"
#include "platform/Colors.h"

// An image control: its size and its canvas.
class IImage {
 public:
  virtual ~IImage() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual ICanvas& Canvas() = 0;
  // Paints every pixel in one colour (stands in for a flood fill of the whole image).
  virtual void Fill(TColor color) = 0;
};
