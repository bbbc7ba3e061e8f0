/*
 * Presents a QTabBar to assistive tools as a list of tabs that can be read and pressed. The
 * installed factory makes a TabBar for the widget, and TabBar makes a PageTab the first time an
 * index is asked for, keeping its id for later calls. A PageTab stores just the bar and an index,
 * so it describes whichever tab stands at that index now.
 */
#include "ui/TabBarAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTabBar>

namespace {

// One tab of a bar, by its index; everything is read from the bar when asked.
class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PageTab(QTabBar* bar, int index) : bar_(bar), index_(index) {}

  // The bar may be destroyed, which nulls the QPointer, or lose tabs while a tool still holds this
  // interface.
  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const bool shown = bar_->isVisible() && bar_->isTabVisible(index_);
    s.invisible = !shown;
    s.offscreen = !shown;
    s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
    s.focusable = shown && bar_->focusPolicy() != Qt::NoFocus;
    s.selectable = shown;
    s.selected = shown && index_ == bar_->currentIndex();
    // Keyboard focus belongs to the bar as a whole, so its current tab is the one reported as
    // focused.
    s.focused = s.selected && bar_->hasFocus();
    return s;
  }
  QRect rect() const override {
    if (!isValid() || !bar_->isTabVisible(index_)) return {};
    const QRect tab = bar_->tabRect(index_);
    // tabRect is in the bar's coordinates, while accessibility rectangles are in screen
    // coordinates.
    return {bar_->mapToGlobal(tab.topLeft()), tab.size()};
  }
  QString text(QAccessible::Text t) const override {
    if (!isValid() || t != QAccessible::Name) return {};
    const QString name = bar_->accessibleTabName(index_);
    // An accessible name set on the tab wins; otherwise the shortcut mark is dropped, so
    // "&History" is read as "History".
    return name.isEmpty() ? bar_->tabText(index_).remove(QLatin1Char('&')) : name;
  }
  void setText(QAccessible::Text, const QString&) override {}
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast has to come before the conversion to void*, because the action base lies at another
    // address than the first base.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override {
    return state().invisible ? QStringList() : QStringList(pressAction());
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && !state().invisible) bar_->setCurrentIndex(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int Index() const { return index_; }

 private:
  QPointer<QTabBar> bar_;
  int index_;
};

// The bar: its children are its tabs, by the indices Qt's events use.
class TabBar : public QAccessibleWidget {
 public:
  explicit TabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBar() override {
    // The tabs are registered with Qt under ids of their own, so they do not go away with this
    // object unless deleted here.
    for (QAccessible::Id id : std::as_const(tabs_)) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return Bar()->count(); }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Bar()->count()) return nullptr;
    // An id of 0 means none was made yet. Reusing the registered interface gives a tool the same
    // object for an index each time.
    if (const QAccessible::Id id = tabs_.value(index)) return QAccessible::accessibleInterface(id);
    auto* tab = new PageTab(Bar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // A PageTab has no QObject to compare, so role and parent together show that the cast below is
    // right.
    if (child == nullptr || child->role() != QAccessible::PageTab || child->parent() != this) return -1;
    return static_cast<const PageTab*>(child)->Index();
  }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name) return QAccessibleWidget::text(t);
    // With no current tab the index is -1, for which the bar returns empty texts, and the name is
    // empty.
    const int current = Bar()->currentIndex();
    const QString name = Bar()->accessibleTabName(current);
    return name.isEmpty() ? Bar()->tabText(current).remove(QLatin1Char('&')) : name;
  }

 private:
  QTabBar* Bar() const { return static_cast<QTabBar*>(object()); }
  mutable QHash<int, QAccessible::Id> tabs_;
};

QAccessibleInterface* TabBarInterface(const QString& className, QObject* object) {
  // Qt asks with the class names up the inheritance chain, so classes derived from QTabBar get
  // here too; null leaves the object to other factories.
  if (className != QLatin1String("QTabBar") || !object->isWidgetType()) return nullptr;
  return new TabBar(static_cast<QTabBar*>(object));
}

}  // namespace

// Call this before a tab bar's interface is first asked for: Qt keeps the interface it has already
// made for an object.
void InstallTabBarAccessibility() { QAccessible::installFactory(TabBarInterface); }
