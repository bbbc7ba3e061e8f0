#include "platform/qt/LazyArrowStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QWidget>
#include <memory>

#include "support/EventLoopWait.h"

namespace {

// The style underneath, counting how often it is asked for a menu bar's arrow.
class CountingStyle : public QProxyStyle {
 public:
  explicit CountingStyle(QStyle* base) : QProxyStyle(base) {}
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which == SP_ToolBarHorizontalExtensionButton) ++arrowsAsked;
    return QProxyStyle::standardIcon(which, option, widget);
  }
  mutable int arrowsAsked = 0;
};

// A window with a menu bar of eight menus, as wide as asked.
std::unique_ptr<QWidget> MenuWindow(int width) {
  auto window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(window.get());
  for (const char* title : {"&File", "&Edit", "&View", "&Settings", "&Tools", "&Window", "&Power", "&Help"})
    bar->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
  layout->setMenuBar(bar);
  window->setFixedSize(width, 60);
  window->show();
  EXPECT_TRUE(WaitUntil([&] { return window->windowHandle() != nullptr && window->windowHandle()->isExposed(); }));
  QApplication::processEvents();
  return window;
}

// The button that stands for the menus that do not fit.
QToolButton* Arrow(QWidget& window) {
  return window.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
}

// Puts the application's style back after each case.
class LazyArrowStyleTest : public ::testing::Test {
 protected:
  void SetUp() override { name_ = QApplication::style()->name(); }
  void TearDown() override { QApplication::setStyle(QStyleFactory::create(name_)); }

 private:
  QString name_;
};

// A menu bar whose menus fit never asks for its arrow; one that overflows asks once it
// shows the arrow, and shows it as the style underneath draws it.
TEST_F(LazyArrowStyleTest, TheArrowIsFetchedOnlyWhenTheMenusDoNotFit) {
  const QString name = QApplication::style()->name();
  auto* counting = new CountingStyle(QStyleFactory::create(name));
  QPointer<CountingStyle> alive(counting);
  QApplication::setStyle(new LazyArrowStyle(counting));

  auto wide = MenuWindow(900);
  ASSERT_NE(Arrow(*wide), nullptr);
  EXPECT_FALSE(Arrow(*wide)->isVisible());
  EXPECT_EQ(counting->arrowsAsked, 0);

  auto narrow = MenuWindow(120);
  ASSERT_NE(Arrow(*narrow), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Arrow(*narrow)->isVisible(); }));
  const QImage lazy = Arrow(*narrow)->grab().toImage();
  EXPECT_GE(counting->arrowsAsked, 1);

  // The same window under the plain style: the same pixels.
  QApplication::setStyle(QStyleFactory::create(name));
  EXPECT_TRUE(alive.isNull());  // the lazy style took its base along
  auto plain = MenuWindow(120);
  ASSERT_TRUE(WaitUntil([&] { return Arrow(*plain)->isVisible(); }));
  const QImage reference = Arrow(*plain)->grab().toImage();
  EXPECT_FALSE(Arrow(*plain)->icon().isNull());
  EXPECT_EQ(lazy, reference);
}

}  // namespace
