#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <climits>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/HelpViewerWindow.h"
#include "platform/qt/QtHelpViewer.h"

namespace {

using Request = FakeHelpViewer::Request;

// The help file the build puts beside the program, which is the one that ships.
std::string ShippedHelpPath() {
  return (std::filesystem::path(CORVANE_BINARY).parent_path() / "CORVANE.HLP").string();
}

class HelpMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    oldHelpFile_ = Application().HelpFile;
    Application().HelpFile = QStringLiteral("CORVANE.HLP");
    // Where the program looks for it: the current directory.
    const std::string bytes = ReadFileBytes(ShippedHelpPath());
    ASSERT_FALSE(bytes.empty()) << ShippedHelpPath();
    WriteFileBytes(Dir() + "/CORVANE.HLP", bytes);
    char started[PATH_MAX];
    ASSERT_NE(::getcwd(started, sizeof started), nullptr);
    startedIn_ = started;
    ASSERT_EQ(::chdir(Dir().c_str()), 0);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    Application().HelpFile = oldHelpFile_;
    if (!startedIn_.empty()) {
      ASSERT_EQ(::chdir(startedIn_.c_str()), 0);
    }
  }

  // The window shown and active, so that its shortcuts are live.
  TfrmMainCorvane& StartActive() {
    TfrmMainCorvane& w = Start();
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }

  // A help request as text: the file and the topic, or "contents".
  static std::string Page(const std::string& file, std::optional<int> topic) {
    return file + " " + (topic ? std::to_string(*topic) : "contents");
  }
  std::vector<std::string> Asked() const {
    std::vector<std::string> pages;
    for (const Request& request : outside.help.requests) pages.push_back(Page(request.file, request.topic));
    return pages;
  }

  // Opens the menu with the item highlighted (or none) and presses F1 in it.
  static void PressF1(QMenu& menu, QAction* highlighted) {
    menu.popup(QPoint(20, 20));
    if (highlighted != nullptr) menu.setActiveAction(highlighted);
    QTest::keyClick(&menu, Qt::Key_F1);
  }

 private:
  QString oldHelpFile_;
  std::string startedIn_;
};

TEST_F(HelpMenuTest, EachHelpItemAsksForItsTopic) {
  TfrmMainCorvane& w = Start();
  ASSERT_TRUE(w.Form().mniHelp->menuAction()->isEnabled());
  const struct {
    QAction* item;
    std::optional<int> topic;  // none: the contents
  } cases[] = {
      {w.Form().mniContents, std::nullopt}, {w.Form().mniAbout, 1},
      {w.Form().mniOptimization, 3},        {w.Form().mniStatistics, 4},
      {w.Form().mniHistory, 5},             {w.Form().mniVCache, 6},
      {w.Form().mniCopyright, 302},         {w.Form().mniCommandLine, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item->objectName().toStdString());
    outside.help.requests.clear();
    c.item->trigger();
    EXPECT_EQ(Asked(), std::vector<std::string>{Page("CORVANE.HLP", c.topic)});
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpMenuTest, EveryHelpItemShowsAPictureOfItsOwn) {
  TfrmMainCorvane& w = Start();
  std::vector<QImage> pictures;
  for (QAction* item : w.Form().mniHelp->actions()) {
    if (item->isSeparator()) continue;
    SCOPED_TRACE(item->objectName().toStdString());
    const QImage picture = item->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(picture.isNull());
    // Something is drawn, and no two items share a picture.
    EXPECT_NE(picture, QImage(picture.size(), picture.format()));
    for (const QImage& other : pictures) EXPECT_NE(picture, other);
    pictures.push_back(picture);
  }
  EXPECT_EQ(pictures.size(), 8u);
}

TEST_F(HelpMenuTest, F1InAnOpenMenuAsksForTheHighlightedItemsNumber) {
  TfrmMainCorvane& w = StartActive();
  const int refresh = RefreshTimer().Interval();
  ASSERT_NE(refresh, 250);
  const struct {
    QMenu* menu;
    QAction* highlighted;  // none: nothing highlighted
    int topic;
  } cases[] = {
      {w.Form().mniFile, w.Form().mniShutdown, 101},
      {w.Form().mniFile, w.Form().mniReboot, 102},
      {w.Form().mniFile, w.Form().mniExit, 103},
      {w.Form().mniEdit, w.Form().mniCopy, 104},
      {w.Form().mniEdit, w.Form().mniClear, 105},
      {w.Form().mniAction, w.Form().mniOptimize, 106},
      {w.Form().mniAction, w.Form().mniOptimizeExit, 107},
      {w.Form().mniSettings, w.Form().mniOnTop, 108},
      {w.Form().mniSettings, w.Form().mniForce, 109},
      {w.Form().mniShowStatsIn, w.Form().mniKb, 110},
      {w.Form().mniShowStatsIn, w.Form().mniMb, 110},
      {w.Form().mniRefresh, w.Form().mniRef025, 111},
      {w.Form().mniRefresh, w.Form().mniRef400, 111},
      {w.Form().mniSettings, w.Form().mniGradient, 112},
      {w.Form().mniSettings, w.Form().mniShowHistory, 113},
      {w.Form().mniSettings, w.Form().mniMinTray, 114},
      {w.Form().mniSettings, w.Form().mniClearClip, 115},
      {w.Form().mniHelp, w.Form().mniAbout, 1},
      {w.Form().mniHelp, w.Form().mniCopyright, 302},
      {w.Form().mniHelp, w.Form().mniCommandLine, 7},
      // No number of their own, none above them: the main menu's 0.
      {w.Form().mniHelp, w.Form().mniContents, 0},
      {w.Form().mniSettings, w.Form().mniRefresh->menuAction(), 0},
      {w.Form().mniSettings, w.Form().mniShowStatsIn->menuAction(), 0},
      {w.Form().mniFile, nullptr, 0},
      {w.Form().mniRefresh, nullptr, 0},
      // The tray menu falls back on the window's 1.
      {w.Form().pmTrayIcon, w.Form().mniShutdownTray, 101},
      {w.Form().pmTrayIcon, w.Form().mniRebootTray, 102},
      {w.Form().pmTrayIcon, w.Form().ClearClipboard1, 105},
      {w.Form().pmTrayIcon, w.Form().mniExitTray, 103},
      {w.Form().pmTrayIcon, w.Form().mniOptimizeTray, 1},
      {w.Form().pmTrayIcon, w.Form().mniOptimizeExitTray, 1},
      {w.Form().pmTrayIcon, w.Form().mniMinimize, 1},
      {w.Form().pmTrayIcon, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu->objectName().toStdString() + " / " +
                 (c.highlighted != nullptr ? c.highlighted->text().toStdString() : "nothing"));
    outside.help.requests.clear();
    PressF1(*c.menu, c.highlighted);
    EXPECT_EQ(Asked(), std::vector<std::string>{Page("CORVANE.HLP", c.topic)});
    // The menu makes way for the help; F1 did not reach the window's refresh shortcut.
    EXPECT_FALSE(c.menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(RefreshTimer().Interval(), refresh);
    EXPECT_FALSE(w.Form().mniRef025->isChecked());
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpMenuTest, AnItemWithoutANumberTakesTheNumberOfTheItemAboveIt) {
  TfrmMainCorvane& w = Start();
  w.Form().mniShowStatsIn->menuAction()->setProperty("HelpContext", 110);
  QAction* plain = w.Form().mniShowStatsIn->addAction(QStringLiteral("plain"));
  const struct {
    QMenu* menu;
    QAction* highlighted;
    int topic;
  } cases[] = {
      {w.Form().mniShowStatsIn, plain, 110},
      {w.Form().mniShowStatsIn, w.Form().mniMb, 110},
      // Highlighted in the menu above, with its own number now.
      {w.Form().mniSettings, w.Form().mniShowStatsIn->menuAction(), 110},
      {w.Form().mniShowStatsIn, nullptr, 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.highlighted != nullptr ? c.highlighted->text().toStdString() : "nothing");
    outside.help.requests.clear();
    PressF1(*c.menu, c.highlighted);
    EXPECT_EQ(Asked(), std::vector<std::string>{Page("CORVANE.HLP", c.topic)});
  }
}

TEST_F(HelpMenuTest, F1OutsideMenusChoosesTheFastestRefresh) {
  TfrmMainCorvane& w = StartActive();
  ASSERT_NE(RefreshTimer().Interval(), 250);
  QTest::keyClick(&w, Qt::Key_F1);
  EXPECT_EQ(RefreshTimer().Interval(), 250);
  EXPECT_TRUE(w.Form().mniRef025->isChecked());
  EXPECT_TRUE(outside.help.requests.empty());
}

// Whatever a menu can ask for, by F1 on any item or on none, or by a Help menu
// command, the real viewer shows that very page of the shipped help file, with text.
TEST_F(HelpMenuTest, EveryNumberTheMenusCanAskForShowsAPageOfTheShippedHelp) {
  TfrmMainCorvane& w = Start();
  for (QMenu* menu : w.findChildren<QMenu*>()) {
    PressF1(*menu, nullptr);
    for (QAction* item : menu->actions())
      if (!item->isSeparator()) PressF1(*menu, item);
  }
  for (QAction* item : w.Form().mniHelp->actions())
    if (!item->isSeparator()) item->trigger();

  std::set<std::optional<int>> asked;
  for (const Request& request : outside.help.requests) {
    EXPECT_EQ(request.file, "CORVANE.HLP");
    asked.insert(request.topic);
  }
  // The main menu's fallback, the window's, the Help menu's topics and the commands'.
  EXPECT_GE(asked.size(), 2u + 7u + 15u);

  QtHelpViewer viewer;
  for (const std::optional<int>& topic : asked) {
    SCOPED_TRACE(topic ? std::to_string(*topic) : "contents");
    if (topic)
      viewer.ShowTopic("CORVANE.HLP", *topic);
    else
      viewer.ShowContents("CORVANE.HLP");
    // The first page waits for the file to be parsed on another thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.Reading(); }, 20000));
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_EQ(viewer.Window()->ShownPage(), topic.value_or(HelpViewerWindow::ContentsPage));
    EXPECT_FALSE(viewer.Window()->lbTitle->text().trimmed().isEmpty());
    EXPECT_GE(viewer.Window()->txtPage->toPlainText().trimmed().size(), 40);
  }
}

}  // namespace
