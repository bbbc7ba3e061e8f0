#include "ui/OnClick.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <utility>

namespace {

class ClickFilter : public QObject {
 public:
  ClickFilter(QWidget& widget, std::function<void()> action)
      : QObject(&widget), widget_(widget), action_(std::move(action)) {
    widget.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) pressed_ = true;
        return true;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        // A press that slides off the widget before the release is no click.
        const bool click = pressed_ && widget_.rect().contains(mouse->position().toPoint());
        pressed_ = false;
        if (click) action_();
        return true;
      }
      // A double-click is one click: whether or not its second press also came as a
      // press, the release after it runs nothing.
      case QEvent::MouseButtonDblClick:
        pressed_ = false;
        return true;
      default:
        return false;
    }
  }

 private:
  QWidget& widget_;
  std::function<void()> action_;
  bool pressed_ = false;
};

}  // namespace

void OnClick(QWidget& widget, std::function<void()> action) {
  new ClickFilter(widget, std::move(action));
}
