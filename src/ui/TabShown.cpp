#include "ui/TabShown.h"

#include <QTabBar>
#include <QTabWidget>

void SetTabShown(QTabWidget& tabs, QWidget* page, bool shown) {
  const int index = tabs.indexOf(page);
  // The bar's tab only: the page itself stays as it was.
  tabs.tabBar()->setTabEnabled(index, shown);
  tabs.setTabVisible(index, shown);
}
