#include "platform/qt/CoolTrayIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QSystemTrayIcon>

namespace {

void Activate(TCoolTrayIcon& tray, QSystemTrayIcon::ActivationReason reason) { emit tray.Tray().activated(reason); }

}  // namespace

TEST(CoolTrayIcon, HintIsCutAt63CharactersAndShownOnlyWithShowHint) {
  TCoolTrayIcon tray;
  const QString exact(63, 'x');
  tray.SetHint(exact);
  EXPECT_EQ(tray.Hint(), exact);
  EXPECT_EQ(tray.Tray().toolTip(), "") << "ShowHint is off";

  tray.SetShowHint(true);
  tray.SetHint(QString(40, 'a') + QString(30, 'b'));
  EXPECT_EQ(tray.Hint(), QString(40, 'a') + QString(23, 'b'));
  EXPECT_EQ(tray.Tray().toolTip(), tray.Hint());

  // A character outside the basic plane is never split at the cut.
  tray.SetHint(QString(62, 'c') + QString::fromUcs4(U"\U0001F600") + "tail");
  EXPECT_EQ(tray.Hint(), QString(62, 'c'));

  tray.SetShowHint(false);
  EXPECT_EQ(tray.Tray().toolTip(), "");
}

TEST(CoolTrayIcon, ADoubleClickOrAHostsActivationCallsOnDblClick) {
  // Without a tray the icon has no place on the screen, as with a StatusNotifierItem
  // host, whose click (Trigger) is its only way to ask for the window. An XEmbed
  // tray's single click, which comes with a place, is left to the whole-program test.
  ASSERT_TRUE(TCoolTrayIcon().Tray().geometry().isEmpty());
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    int calls;
  };
  for (const Case& c : {Case{QSystemTrayIcon::Context, 0}, Case{QSystemTrayIcon::MiddleClick, 0},
                        Case{QSystemTrayIcon::Unknown, 0}, Case{QSystemTrayIcon::DoubleClick, 1},
                        Case{QSystemTrayIcon::Trigger, 1}}) {
    TCoolTrayIcon tray;
    int calls = 0;
    tray.OnDblClick = [&] { ++calls; };
    Activate(tray, c.reason);
    EXPECT_EQ(calls, c.calls) << "reason " << c.reason;
  }
  // Each click of a host counts: none waits for a second one.
  TCoolTrayIcon tray;
  int calls = 0;
  tray.OnDblClick = [&] { ++calls; };
  Activate(tray, QSystemTrayIcon::Trigger);
  Activate(tray, QSystemTrayIcon::Trigger);
  Activate(tray, QSystemTrayIcon::Trigger);
  EXPECT_EQ(calls, 3);
}

TEST(CoolTrayIcon, RightButtonOpensThePopupMenu) {
  QMainWindow window;
  QMenu menu(&window);
  menu.addAction("Restore");
  TCoolTrayIcon tray;
  Activate(tray, QSystemTrayIcon::Context);  // no menu yet: nothing happens
  tray.SetPopupMenu(&menu);
  // The same menu goes to a tray that shows it itself (a StatusNotifierItem host).
  EXPECT_EQ(tray.Tray().contextMenu(), &menu);
  Activate(tray, QSystemTrayIcon::Context);
  EXPECT_TRUE(menu.isVisible());
  menu.close();
}

TEST(CoolTrayIcon, IconVisibleShowsAndHidesTheIcon) {
  TCoolTrayIcon tray;
  EXPECT_FALSE(tray.Tray().isVisible());
  tray.SetIconVisible(true);
  EXPECT_TRUE(tray.Tray().isVisible());
  tray.SetIconVisible(false);
  EXPECT_FALSE(tray.Tray().isVisible());
}

TEST(CoolTrayIcon, WithoutATrayAMinimizedWindowIsNotHidden) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "runs where no tray exists";
  TCoolTrayIcon tray;
  tray.SetIconVisible(true);
  tray.SetMinimizeToTray(true);
  QMainWindow window;
  window.show();
  window.showMinimized();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // Hidden, it could never be brought back: there is no icon to click.
  EXPECT_TRUE(window.isVisible());
}
