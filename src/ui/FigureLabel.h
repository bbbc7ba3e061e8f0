#pragma once
#include <QImage>
#include <QLabel>

class QEvent;
class QPaintEvent;

// A label whose text changes at every refresh. A plain label is transparent, so each
// new figure also repaints the group box, the tab pane and the window behind it, which
// costs more than the figure itself. This one keeps the pixels those controls painted
// beneath it, taken at its first paint, and paints them under its text: a new figure
// repaints the label alone, and every pixel stays what it was. Where another control
// lies beneath it, it paints as any label does.
class FigureLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FigureLabel(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Transparent again, the ground to be taken at the next paint.
  void ForgetGround();
  // Whether only the label's own ancestors paint the pixels it covers.
  bool OnlyAncestorsBeneath() const;
  // The pixels beneath the label in the picture being painted, or none where they
  // cannot be read.
  QImage PaintedBeneath() const;

  QImage ground_;
};
