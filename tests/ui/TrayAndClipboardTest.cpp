#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QWindow>

#include "MainWindowFixture.h"
#include "platform/qt/CoolTrayIcon.h"

namespace {

enum Step {
  MinimizeItem,
  RestoreItem,
  TrayDoubleClick,
  OwnMinimize,
  OwnRestore,
  ToTray,
  ManagerForgets
};

// Every way of minimizing and restoring keeps IsMinimized and the tray menu's two
// items in step; the items always offer the one action that applies. Minimize to
// tray withdraws the window (ToTray, as the tray icon does), and the window manager
// then reports it as no longer minimized (ManagerForgets), early or late: that is
// no restore, and the window stays in the tray until it is brought back.
TEST_F(MainWindowTest, MinimizeAndRestoreKeepTheTrayItemsInStep) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool minimized;
    bool shown;
  } cases[] = {
      {"start", {}, false, true},
      {"tray Minimize", {MinimizeItem}, true, true},
      {"tray Minimize twice", {MinimizeItem, MinimizeItem}, true, true},
      {"tray Minimize then Restore", {MinimizeItem, RestoreItem}, false, true},
      {"tray Restore while shown", {RestoreItem}, false, true},
      {"double-click while shown", {TrayDoubleClick}, false, true},
      {"tray Minimize then double-click", {MinimizeItem, TrayDoubleClick}, false, true},
      {"the window's own minimize", {OwnMinimize}, true, true},
      {"own minimize, tray Restore", {OwnMinimize, RestoreItem}, false, true},
      {"tray Minimize, own restore", {MinimizeItem, OwnRestore}, false, true},
      {"own minimize, tray Minimize", {OwnMinimize, MinimizeItem}, true, true},
      {"tray Minimize to the tray", {MinimizeItem, ToTray}, true, false},
      {"in the tray, the manager forgets", {MinimizeItem, ToTray, ManagerForgets}, true, false},
      {"own minimize to the tray, the manager forgets",
       {OwnMinimize, ToTray, ManagerForgets}, true, false},
      {"in the tray, forgotten, tray Minimize",
       {MinimizeItem, ToTray, ManagerForgets, MinimizeItem}, true, false},
      {"in the tray, double-click", {MinimizeItem, ToTray, TrayDoubleClick}, false, true},
      {"in the tray, forgotten, double-click",
       {MinimizeItem, ToTray, ManagerForgets, TrayDoubleClick}, false, true},
      {"in the tray, forgotten, tray Restore",
       {OwnMinimize, ToTray, ManagerForgets, RestoreItem}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmMainCorvane& w = Start();
    w.show();
    for (Step step : c.steps) {
      switch (step) {
        case MinimizeItem: w.Form().mniMinimize->trigger(); break;
        case RestoreItem: w.Form().mniRestore->trigger(); break;
        case TrayDoubleClick: w.Tray().TrayIcon().OnDblClick(); break;
        case OwnMinimize: w.setWindowState(w.windowState() | Qt::WindowMinimized); break;
        case OwnRestore: w.setWindowState(w.windowState() & ~Qt::WindowMinimized); break;
        case ToTray: w.hide(); break;
        case ManagerForgets: w.setWindowState(w.windowState() & ~Qt::WindowMinimized); break;
      }
    }
    EXPECT_EQ(w.Tray().IsMinimized(), c.minimized);
    EXPECT_EQ(w.Form().mniMinimize->isEnabled(), !c.minimized);
    EXPECT_EQ(w.Form().mniRestore->isEnabled(), c.minimized);
    EXPECT_EQ(w.isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(w.isMinimized(), c.minimized);
    }
    End();
  }
}

// The switch changes the shown window in place: the same native window all along,
// never hidden, and Qt's two records of the state (the widget's and the native
// window's, which Qt reads when it maps the window again) agree.
TEST_F(MainWindowTest, AlwaysOnTopFollowsItsCheckMarkInPlace) {
  TfrmMainCorvane& w = Start();
  w.show();
  const QWindow* native = w.windowHandle();
  ASSERT_NE(native, nullptr);
  const WId id = w.winId();
  int hides = 0;
  // Undone before hides goes: the window is destroyed (and hidden) only after the test.
  const QMetaObject::Connection counting = QObject::connect(
      native, &QWindow::visibleChanged, &w, [&](bool visible) { hides += !visible; });
  ASSERT_TRUE(w.Form().mniOnTop->isChecked());
  for (const bool onTop : {false, true, false, true}) {
    SCOPED_TRACE(onTop);
    w.Form().mniOnTop->trigger();
    EXPECT_EQ(w.Form().mniOnTop->isChecked(), onTop);
    EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    EXPECT_EQ(native->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    EXPECT_EQ(w.windowHandle(), native);
    EXPECT_EQ(w.winId(), id);
    EXPECT_TRUE(w.isVisible());
  }
  QObject::disconnect(counting);
  EXPECT_EQ(hides, 0);
}

// Before the first show there is no native window yet: the style is simply recorded.
TEST_F(MainWindowTest, AlwaysOnTopStoredOffAppliesBeforeTheFirstShow) {
  WriteFileBytes(IniPath(), "[general]\nOn_Top=No\n");
  TfrmMainCorvane& w = Start();
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  w.show();
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_FALSE(w.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The window is mapped first; the icon goes in the tray as soon as the event loop runs.
TEST_F(MainWindowTest, TheTrayIconFollowsTheWindow) {
  TfrmMainCorvane& w = Start();
  w.show();
  EXPECT_FALSE(w.Tray().TrayIcon().Tray().isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.Tray().TrayIcon().Tray().isVisible());
}

TEST_F(MainWindowTest, MinimizeToTrayReachesTheTrayIcon) {
  TfrmMainCorvane& w = Start();
  ASSERT_FALSE(w.Tray().TrayIcon().MinimizeToTray());
  w.Form().mniMinTray->trigger();
  EXPECT_TRUE(w.Form().mniMinTray->isChecked());
  EXPECT_TRUE(w.Tray().TrayIcon().MinimizeToTray());
  w.Form().mniMinTray->trigger();
  EXPECT_FALSE(w.Tray().TrayIcon().MinimizeToTray());
}

// The three lines as the window shows them, CR LF between them and none at the end.
TEST_F(MainWindowTest, CopyStatsPutsTheThreeLinesOnTheClipboard) {
  world.memory.readings = {{127 * MiB, 34 * MiB + 512 * 1024, 300 * MiB, 210 * MiB}};
  TfrmMainCorvane& w = Start();
  ASSERT_TRUE(RefreshTimer().Fire());
  w.Form().mniCopy->trigger();
  EXPECT_EQ(outside.clipboard.text,
            "Physical:  35328 Kb of 130048 Kb \r\n"
            "Pagefile:  215040 Kb of 307200 Kb \r\n"
            "Total:  250368 Kb of 437248 Kb ");
  EXPECT_TRUE(boxes.empty());

  for (QAction* clear : {w.Form().mniClear, w.Form().ClearClipboard1}) {
    outside.clipboard.text = "something";
    clear->trigger();
    EXPECT_EQ(outside.clipboard.text, "");
  }
}

TEST_F(MainWindowTest, ClipboardHeldElsewhereIsReportedAndKeepsItsText) {
  TfrmMainCorvane& w = Start();
  outside.clipboard.text = "theirs";
  outside.clipboard.failing = true;
  for (QAction* command : {w.Form().mniCopy, w.Form().mniClear, w.Form().ClearClipboard1}) {
    boxes.clear();
    command->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, "Cannot open clipboard.");
    EXPECT_EQ(outside.clipboard.text, "theirs");
  }
}

}  // namespace
