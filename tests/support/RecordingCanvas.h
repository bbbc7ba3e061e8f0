#pragma once
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/Label.h"

// Keeps every canvas call, in order, as one line of text such as "LineTo 3,4"; the
// pen colour and style calls are kept too, so tests see which colour a shape has.
class RecordingCanvas : public ICanvas {
 public:
  void SetPenColor(TColor color) override;
  void SetPenStyle(TPenStyle style) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void SetPixel(int x, int y, TColor color) override;
  std::vector<std::string> calls;
};

// An image of a given size whose canvas records.
class RecordingImage : public IImage {
 public:
  RecordingImage(int width, int height) : width_(width), height_(height) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  ICanvas& Canvas() override { return canvas; }
  void Fill(TColor color) override { fills.push_back(color); }
  RecordingCanvas canvas;
  std::vector<TColor> fills;

 private:
  int width_, height_;
};

class RecordingLabel : public ILabel {
 public:
  void SetCaption(const std::string& text) override { captions.push_back(text); }
  std::vector<std::string> captions;
};

// "$00FFFF"-style text of a colour, for readable expectations.
std::string ColorText(TColor color);
