/*
 * Turns each canvas call into one line of text appended to calls, so a test can compare a whole
 * drawing, order included, with a list of strings.
 */
#include "support/RecordingCanvas.h"

#include <cstdio>

std::string ColorText(TColor color) {
  char text[16];
  // Pads to six upper-case hex digits: 255 becomes "$0000FF". The buffer also has room for a full
  // eight.
  std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(color));
  return text;
}

void RecordingCanvas::SetPenColor(TColor color) { calls.push_back("Pen " + ColorText(color)); }

void RecordingCanvas::SetPenStyle(TPenStyle style) {
  calls.push_back(style == TPenStyle::psDot ? "Style dot" : "Style solid");
}

void RecordingCanvas::MoveTo(int x, int y) {
  calls.push_back("MoveTo " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingCanvas::LineTo(int x, int y) {
  calls.push_back("LineTo " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingCanvas::SetPixel(int x, int y, TColor color) {
  calls.push_back("Pixel " + std::to_string(x) + "," + std::to_string(y) + " " + ColorText(color));
}
