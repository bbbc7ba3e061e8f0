#pragma once
#include <QImage>
#include <QLabel>

class QEvent;
class QPaintEvent;

// A label whose text changes at every refresh. A plain label is transparent, so each
// new figure also repaints the group box, the tab pane and the window behind it, which
// costs more than the figure itself. This one keeps a picture of those pixels, as the
// controls beneath paint them, and paints it under its text: a new figure repaints the
// label alone, and every pixel stays what it was. Where another control lies beneath
// it, it paints as any label does.
class FigureLabel : public QLabel {
  Q_OBJECT
 public:
  explicit FigureLabel(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Whether only the label's own ancestors paint the pixels it covers.
  bool OnlyAncestorsBeneath() const;
  // What the ancestors paint under the label, from the window down.
  QImage PaintedBeneath() const;

  QImage ground_;
};
