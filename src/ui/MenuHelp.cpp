/*
 * Finds the help number for an open menu by going from an item to the one above it, and catches F1
 * through an event filter that hands the menu to the caller's action.
 */
#include "ui/MenuHelp.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <utility>

namespace {

int HelpNumberOf(const QAction* item) {
  // A missing property converts to 0, the same as no number, so the search goes on.
  return item != nullptr ? item->property("HelpContext").toInt() : 0;
}

// The item whose menu holds this one; none for a menu's own title in the menu bar.
const QAction* ParentItem(const QAction& item) {
  for (QObject* holder : item.associatedObjects())
    if (const auto* menu = qobject_cast<const QMenu*>(holder)) return menu->menuAction();
  return nullptr;
}

// The cast holds only for key events; eventFilter tests the type first.
bool IsHelpKey(const QEvent& event) {
  const auto& key = static_cast<const QKeyEvent&>(event);
  return key.key() == Qt::Key_F1 && key.modifiers() == Qt::NoModifier;
}

class HelpKeyFilter : public QObject {
 public:
  HelpKeyFilter(QMenu& menu, std::function<void(QMenu&)> action)
      : QObject(&menu), menu_(menu), action_(std::move(action)) {
    menu.installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && IsHelpKey(*event)) {
      action_(menu_);
      return true;
    }
    return false;
  }

 private:
  QMenu& menu_;
  std::function<void(QMenu&)> action_;
};

}  // namespace

int MenuHelpNumber(const QMenu& open, int fallback) {
  const QAction* item = open.activeAction() != nullptr ? open.activeAction() : open.menuAction();
  if (const int own = HelpNumberOf(item)) return own;
  if (const int parents = HelpNumberOf(ParentItem(*item))) return parents;
  return fallback;
}

void OnMenuHelpKey(QMenu& menu, std::function<void(QMenu&)> action) {
  // The menu is the filter's parent and deletes it, so menu_ stays valid for the filter's life.
  new HelpKeyFilter(menu, std::move(action));
}
