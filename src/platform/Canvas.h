#pragma once
#include "platform/Colors.h"

enum class TPenStyle { psSolid, psDot };

// The drawing operations the history graph uses, as an image's canvas offers them.
class ICanvas {
 public:
  virtual ~ICanvas() = default;
  virtual void SetPenColor(TColor color) = 0;
  virtual void SetPenStyle(TPenStyle style) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // A line from the current point to (x, y); the end point itself is not drawn.
  virtual void LineTo(int x, int y) = 0;
  virtual void SetPixel(int x, int y, TColor color) = 0;
  // A step of a curve by at most one pixel from (x1, y1) to the next column's (x2, y2):
  // the pixel at its end. A canvas denser than its image draws the step's own device
  // pixels from its start on, so a thin curve stays unbroken.
  virtual void DrawStep(int /*x1*/, int /*y1*/, int x2, int y2, TColor color) {
    SetPixel(x2, y2, color);
  }
};
