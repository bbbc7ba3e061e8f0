/*
 * Keeps a rolling graph of the free memory percentages on a bound image. A step wipes the old
 * curves by drawing them again in black, shifts the samples by one, updates the legends and draws
 * the new curves. Wiping works only if samples and image size are still those of the last drawing.
 */
#include <string>

#include "engine/CorvaneU.h"
#include "platform/Rounding.h"

void TCorvane::AttachHistory(IImage& image) {
  // Held as a bare pointer, so the image must outlive later drawing.
  HistoryImage = &image;
  HistoryLen = image.Width();
  // One sample per pixel column; a second attach starts over instead of piling up.
  Samples.assign(static_cast<std::size_t>(HistoryLen > 0 ? HistoryLen : 0), THistSample{});
  HistoryAttached = true;
}

void TCorvane::HistoryStep() {
  // Has to precede the shift, because it retraces the old samples.
  DrawHistory(true);
  // Without a bound history there is no column to give up.
  if (!Samples.empty()) {
    // Dropping one and adding one keeps the count at HistoryLen, the bound DrawHistory indexes by.
    Samples.pop_front();
    Samples.push_back(THistSample{FreePhysPct, FreePagePct});
  }
  if (ShowPhys && PhysLegend != nullptr)
    PhysLegend->SetCaption("Free RAM (" + std::to_string(FreePhysPct) + "%)");
  if (ShowPage && PageLegend != nullptr)
    PageLegend->SetCaption("Free Swap (" + std::to_string(FreePagePct) + "%)");
  DrawHistory(false);
}

void TCorvane::DrawHistory(bool erase) {
  if (!HistoryOn || !HistoryAttached || !HistoryInView) return;
  ICanvas& canvas = HistoryImage->Canvas();
  const int h = HistoryImage->Height();
  const int w = HistoryImage->Width();
  // Leaves a margin of 10 pixels above and below: at height 120 the scale is 1, so 100% lands on
  // row 10 and 0% on row 110.
  const float scale = 100.0f / static_cast<float>(h - 20);
  const int base = h - 10;
  const auto y = [&](std::int32_t pct) {
    return base - static_cast<int>(RoundHalfEven(static_cast<long double>(pct) /
                                                 static_cast<long double>(scale)));
  };

  // Guides at 100% and 0%; the drawing pass repaints them where black curves crossed them.
  canvas.SetPenColor(clGray);
  canvas.SetPenStyle(TPenStyle::psDot);
  canvas.MoveTo(0, 10);
  canvas.LineTo(w, 10);
  canvas.MoveTo(0, h - 10);
  canvas.LineTo(w, h - 10);
  canvas.SetPenStyle(TPenStyle::psSolid);

  if (HistoryLen < 2) return;
  const TColor physColor = erase ? clBlack : clYellow;
  const TColor pageColor = erase ? clBlack : clBlue;
  const auto segment = [&](int x1, int y1, int y2, TColor color) {
    // Rows two or more apart get a line: 50 to 52 does, 50 to 51 goes to DrawStep.
    if (y1 + 1 < y2 || y2 < y1 - 1) {
      canvas.SetPenColor(color);
      canvas.MoveTo(x1, y1);
      canvas.LineTo(x1 + 1, y2);
    } else {
      canvas.DrawStep(x1, y1, x1 + 1, y2, color);
    }
  };
  for (int i = 0; i + 1 < HistoryLen; ++i) {
    const THistSample& a = Samples[static_cast<std::size_t>(i)];
    const THistSample& c = Samples[static_cast<std::size_t>(i) + 1];
    if (ShowPhys) segment(i, y(a.FreePhysPct), y(c.FreePhysPct), physColor);
    if (ShowPage) segment(i, y(a.FreePagePct), y(c.FreePagePct), pageColor);
  }
}
