#pragma once
#include <QLabel>

class QFocusEvent;
class QKeyEvent;
class QPaintEvent;

// A label that is a link: a left click on it, or Enter, Return or Space while it has
// the focus, activates it. It takes the focus from Tab and from a click, shows the
// focus with a dotted frame, and tells assistive technology that it is a link
// named by its text, with a press action.
class TLinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLinkLabel(QWidget* parent = nullptr);

  // As a click does.
  void Activate();

 signals:
  void Activated();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
