/*
 * Brings mouse, keyboard and assistive technology to one point: each ends in Activate, which emits
 * Activated. The constructor connects the click and registers the factory through which Qt obtains
 * a LinkAccessible for the label.
 */
#include "ui/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "ui/OnClick.h"

namespace {

class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

  QString text(QAccessible::Text t) const override {
    // A name set explicitly on the widget wins; the label's text serves only when there is none.
    if (t == QAccessible::Name && Link().accessibleName().isEmpty()) return Link().text();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction())
      Link().Activate();
    else
      QAccessibleWidget::doAction(name);
  }

 private:
  TLinkLabel& Link() const { return *static_cast<TLinkLabel*>(object()); }
};

QAccessibleInterface* LinkInterface(const QString& className, QObject* object) {
  // Qt offers the factory other classes as well; null leaves those to be handled elsewhere, and
  // the check makes the cast below valid.
  if (className != QLatin1String(TLinkLabel::staticMetaObject.className())) return nullptr;
  return new LinkAccessible(static_cast<TLinkLabel*>(object));
}

}  // namespace

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  OnClick(*this, [this] { Activate(); });
  QAccessible::installFactory(LinkInterface);
}

void TLinkLabel::Activate() { emit Activated(); }

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // The keypad's Enter carries KeypadModifier, so it must be allowed beside no modifier.
      // Combinations such as Ctrl+Enter go on to QLabel.
      if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        event->accept();
        Activate();
        return;
      }
      break;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

void TLinkLabel::paintEvent(QPaintEvent* event) {
  // The label paints first, so that the focus frame lies on top of its text.
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(backgroundRole());
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}
