#pragma once
#include <QGroupBox>

class QLabel;
class QPaintEvent;

// A group box whose caption sits on the frame's top line, the line running through
// the caption's vertical middle and broken behind its text. The forms place their
// controls from just below the caption, so the frame must not start under it.
class FramedGroupBox : public QGroupBox {
 public:
  explicit FramedGroupBox(QWidget* parent = nullptr);
  // Puts label, a child of the box, on the frame's top line at its right end, as the
  // caption is at its left: its text breaks the line as the caption's does.
  void PlaceOnTopLine(QLabel& label) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The row of the frame's top line: half the caption's text height.
  int FrameTop() const;
  // Where the caption's text is drawn, with the gap it cuts in the line.
  QRect CaptionRect() const;
};
