/*
 * Drives the main window through whole runs, with settings written to a file first, the window
 * started and inspected, then ended and the file read again. The window tests share the fixture's
 * state: `outside` and `world` are filled before Start(), End() makes the window write its
 * settings, and `boxes` collects the messages shown. A table covers how single values are read and
 * written back, while separate tests pin exact bytes, refused writes and the vcache values. The
 * MainSettingsFile tests leave the window out and use child processes and inotify to show that the
 * file is replaced whole.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include "MainWindowFixture.h"
#include "engine/CorvaneU.h"
#include "platform/ProfileFile.h"
#include "platform/linux/CurrentFolder.h"
#include "support/LockHolder.h"
#include "support/Unprivileged.h"
#include "ui/MainSettings.h"

namespace {

// A value expected in the file after the window has ended. It is compared as text, so "No" and
// "no" would differ.
struct Key {
  const char* section;
  const char* key;
  std::string value;
};

// One row of the table: the file before the start, what the window must then show, and what the
// file must hold after the end.
struct SettingsCase {
  const char* name;
  const char* file;  // nullptr: no settings file
  // Runs between Start() and End(), so it sees the window as the file set it up and before
  // anything is written back.
  std::function<void(TfrmMainCorvane&)> check;
  // Only the keys listed are compared; an empty list leaves the written file unchecked.
  std::vector<Key> written;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

// Halves screen and frame separately, in whole numbers. For a screen 1024 wide and a frame 301
// wide x is 512 - 150 = 362, whereas halving the difference would give 361.
QPoint Centred(const TfrmMainCorvane& w) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect frame = w.frameGeometry();
  return {screen.width() / 2 - frame.width() / 2, screen.height() / 2 - frame.height() / 2};
}

class SettingsFileTest : public MainWindowTest,
                         public ::testing::WithParamInterface<SettingsCase> {};

// The order matters: the file has to exist before Start(), and it is opened for checking only
// after End(), so that the values compared are those the window wrote.
TEST_P(SettingsFileTest, FileToWindowToFile) {
  const SettingsCase& c = GetParam();
  // With nullptr nothing is created, which makes a missing file a case of its own, distinct from
  // an empty one.
  if (c.file != nullptr) WriteFileBytes(IniPath(), c.file);
  TfrmMainCorvane& w = Start();
  c.check(w);
  End();
  // Holds for the rows with bad numbers too: a bad value in the settings file is replaced without
  // a message.
  EXPECT_TRUE(boxes.empty());
  const TProfileFile written(IniPath());
  for (const Key& k : c.written)
    EXPECT_EQ(written.ReadString(k.section, k.key, "<missing>"), k.value)
        << k.section << "." << k.key;
}

// The first member of a row becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
const SettingsCase kCases[] = {
    {"NoFile", nullptr,
     [](TfrmMainCorvane& w) {
       // With no stored position the window is centred on the whole screen, not on the area that
       // panels leave free.
       EXPECT_EQ(w.pos(), Centred(w));
       EXPECT_TRUE(w.Form().mniKb->isChecked());
       EXPECT_FALSE(w.Form().mniMb->isChecked());
       EXPECT_TRUE(w.Form().mniOnTop->isChecked());
       EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
       EXPECT_EQ(w.tmrRefresh->Interval(), 1000);
       EXPECT_TRUE(w.Form().mniRef100->isChecked());
       EXPECT_FALSE(w.Form().mniRef050->isChecked());
       EXPECT_TRUE(w.Form().mniGradient->isChecked());
       EXPECT_FALSE(w.Form().mniMinTray->isChecked());
       EXPECT_FALSE(w.Form().mniClearClip->isChecked());
       EXPECT_FALSE(w.ClearClipFirst);
       EXPECT_FALSE(w.Form().cbMaximum->isChecked());
       EXPECT_EQ(w.Form().tbToFree->value(), 90);
       EXPECT_EQ(w.Form().lbToFree->text(), "90%");
       // The fraction follows the slider: 90 / 100 = 0.9.
       EXPECT_DOUBLE_EQ(w.ToFreeFraction, 0.9);
       EXPECT_TRUE(w.Form().cbForce->isChecked());
       EXPECT_TRUE(w.Form().mniForce->isChecked());
       EXPECT_TRUE(w.Form().cbLegend1->isChecked());
       EXPECT_FALSE(w.Form().cbLegend2->isChecked());
       EXPECT_TRUE(w.Form().mniShowHistory->isChecked());
       EXPECT_TRUE(
           w.Form().pcCorvane->isTabVisible(w.Form().pcCorvane->indexOf(w.Form().tsHistory)));
       EXPECT_TRUE(w.tmrRefresh->Enabled());
       ASSERT_NE(w.Optimization(), nullptr);
       // The optimisation object exists from the start, but its timer stays off; only the interval
       // is set.
       EXPECT_FALSE(w.Optimization()->OptimTimer().Enabled());
       EXPECT_EQ(w.Optimization()->OptimTimer().Interval(), 100);
     },
     {{"general", "Kilobytes", "Yes"}, {"general", "On_Top", "Yes"}, {"general", "Refresh", "1000"},
      {"general", "Gradient", "Yes"}, {"general", "MinToTray", "No"}, {"general", "ClearClip", "No"},
      {"optimization", "Maximum", "No"}, {"optimization", "Force", "Yes"},
      {"optimization", "To_Free", "90"}, {"history", "Show_Physical", "Yes"},
      {"history", "Show_Virtual", "No"}, {"history", "History_On", "Yes"}}},
    {"RefreshNotANumberResetsAllFourNumbers",
     "[position]\nTop=10\nLeft=20\n[general]\nRefresh=abc\n[optimization]\nTo_Free=50\n",
     [](TfrmMainCorvane& w) {
       // One value that is no number discards the three good ones as well: Top=10, Left=20 and
       // To_Free=50 are ignored, so the window is centred and the slider shows 90.
       EXPECT_EQ(w.pos(), Centred(w));
       // The reset gives 250, not the 1000 used when the file is missing.
       EXPECT_EQ(w.tmrRefresh->Interval(), 250);
       EXPECT_TRUE(w.Form().mniRef025->isChecked());
       EXPECT_EQ(w.Form().tbToFree->value(), 90);
     },
     {{"general", "Refresh", "250"}, {"optimization", "To_Free", "90"}}},
    {"RefreshWithoutMenuItemGives500", "[position]\nTop=10\nLeft=20\n[general]\nRefresh=3000\n",
     [](TfrmMainCorvane& w) {
       // Left is x and Top is y. 3000 is a proper number, so unlike "abc" it leaves the position
       // alone and only the interval is replaced.
       EXPECT_EQ(w.pos(), QPoint(20, 10));
       EXPECT_EQ(w.tmrRefresh->Interval(), 500);
       EXPECT_TRUE(w.Form().mniRef050->isChecked());
       EXPECT_FALSE(w.Form().mniRef100->isChecked());
     },
     {{"general", "Refresh", "500"}, {"position", "Top", "10"}, {"position", "Left", "20"}}},
    {"RefreshInHex", "[general]\nRefresh=$FA0\n",
     [](TfrmMainCorvane& w) { EXPECT_TRUE(w.Form().mniRef400->isChecked()); },
     {{"general", "Refresh", "4000"}}},
    {"ToFreeZero", "[optimization]\nTo_Free=0\n",
     [](TfrmMainCorvane& w) { EXPECT_EQ(w.Form().tbToFree->value(), 90); },
     {{"optimization", "To_Free", "90"}}},
    {"ToFree101", "[optimization]\nTo_Free=101\n",
     [](TfrmMainCorvane& w) { EXPECT_EQ(w.Form().tbToFree->value(), 90); },
     {{"optimization", "To_Free", "90"}}},
    {"ToFreeOne", "[optimization]\nTo_Free=1\n",
     [](TfrmMainCorvane& w) {
       // The lowest value accepted; the label and the fraction follow it, 1 / 100 = 0.01.
       EXPECT_EQ(w.Form().tbToFree->value(), 1);
       EXPECT_EQ(w.Form().lbToFree->text(), "1%");
       EXPECT_DOUBLE_EQ(w.ToFreeFraction, 0.01);
     },
     {{"optimization", "To_Free", "1"}}},
    {"ToFreeHundred", "[optimization]\nTo_Free=100\n",
     [](TfrmMainCorvane& w) { EXPECT_EQ(w.Form().tbToFree->value(), 100); },
     {{"optimization", "To_Free", "100"}}},
    {"FlagsAreCaseSensitive", "[general]\nKilobytes=yes\nOn_Top=YES\nGradient=No\n",
     [](TfrmMainCorvane& w) {
       // Only the exact spelling "Yes" switches a flag on. "yes" and "YES" count as No, and the
       // end then writes them back as "No".
       EXPECT_TRUE(w.Form().mniMb->isChecked());
       EXPECT_FALSE(w.Form().mniKb->isChecked());
       EXPECT_FALSE(w.Form().mniOnTop->isChecked());
       EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
       EXPECT_FALSE(w.Form().mniGradient->isChecked());
     },
     {{"general", "Kilobytes", "No"}, {"general", "On_Top", "No"}, {"general", "Gradient", "No"}}},
    {"MaximumAndForceBothSetLeavesForce", "[optimization]\nMaximum=Yes\nForce=Yes\n",
     [](TfrmMainCorvane& w) {
       // Maximum and Force exclude each other. When the file sets both, Force stays and Maximum is
       // cleared, in the window and in the file written afterwards.
       EXPECT_TRUE(w.Form().cbForce->isChecked());
       EXPECT_TRUE(w.Form().mniForce->isChecked());
       EXPECT_FALSE(w.Form().cbMaximum->isChecked());
       EXPECT_TRUE(w.Form().lbToFree->isEnabled());
       EXPECT_TRUE(w.Form().lbForce->isEnabled());
     },
     {{"optimization", "Maximum", "No"}, {"optimization", "Force", "Yes"}}},
    {"MaximumAlone", "[optimization]\nMaximum=Yes\nForce=No\n",
     [](TfrmMainCorvane& w) {
       EXPECT_TRUE(w.Form().cbMaximum->isChecked());
       EXPECT_FALSE(w.Form().cbForce->isChecked());
       EXPECT_FALSE(w.Form().mniForce->isChecked());
       // With Maximum alone the labels belonging to the other choice are greyed, the reverse of
       // the previous row.
       EXPECT_FALSE(w.Form().lbToFree->isEnabled());
       EXPECT_FALSE(w.Form().lbForce->isEnabled());
       EXPECT_TRUE(w.Form().lbMaximum->isEnabled());
     },
     {{"optimization", "Maximum", "Yes"}, {"optimization", "Force", "No"}}},
    {"TopMinusOneCentresAlthoughLeftIsValid", "[position]\nTop=-1\nLeft=300\n",
     [](TfrmMainCorvane& w) { EXPECT_EQ(w.pos(), Centred(w)); }, {}},
    {"PositionOffScreenIsMovedIntoView", "[position]\nTop=-5000\nLeft=-300\n",
     [](TfrmMainCorvane& w) {
       // The position is pulled to the nearest visible corner. The 0 and 0 expected in the file
       // rely on the test screen's available area starting at the origin.
       EXPECT_EQ(w.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
     },
     {{"position", "Top", "0"}, {"position", "Left", "0"}}},
    {"SwitchesAndHistory",
     "[general]\nMinToTray=Yes\nClearClip=Yes\n[history]\nShow_Physical=No\nShow_Virtual=Yes\n"
     "History_On=No\n",
     [](TfrmMainCorvane& w) {
       EXPECT_TRUE(w.Form().mniMinTray->isChecked());
       EXPECT_TRUE(w.Form().mniClearClip->isChecked());
       EXPECT_TRUE(w.ClearClipFirst);
       EXPECT_FALSE(w.Form().cbLegend1->isChecked());
       // Each legend's label is enabled or greyed along with its check box.
       EXPECT_FALSE(w.Form().lbLegend1->isEnabled());
       EXPECT_TRUE(w.Form().cbLegend2->isChecked());
       EXPECT_TRUE(w.Form().lbLegend2->isEnabled());
       EXPECT_FALSE(w.Form().mniShowHistory->isChecked());
       EXPECT_FALSE(
           w.Form().pcCorvane->isTabVisible(w.Form().pcCorvane->indexOf(w.Form().tsHistory)));
     },
     {{"general", "MinToTray", "Yes"}, {"general", "ClearClip", "Yes"},
      {"history", "Show_Physical", "No"}, {"history", "Show_Virtual", "Yes"},
      {"history", "History_On", "No"}}},
    // Quotes around a number and a DOS end-of-file mark are no part of it, so the four
    // numbers are not reset.
    {"QuotedNumbersAndCtrlZ",
     "[position]\r\nTop=\"10\"\r\nLeft='20'\r\n[general]\r\nRefresh=\"2000\"\r\n"
     "[optimization]\r\nTo_Free='42'\r\n\x1A",
     [](TfrmMainCorvane& w) {
       EXPECT_EQ(w.pos(), QPoint(20, 10));
       EXPECT_EQ(w.tmrRefresh->Interval(), 2000);
       EXPECT_EQ(w.Form().tbToFree->value(), 42);
     },
     {{"position", "Top", "10"}, {"position", "Left", "20"}, {"general", "Refresh", "2000"},
      {"optimization", "To_Free", "42"}}},
    {"LoneQuoteIsNotANumber", "[position]\nTop=10\nLeft=20\n[general]\nRefresh=\"2000\n",
     [](TfrmMainCorvane& w) {
       // A quote without its partner stays part of the value, so "2000 with a leading quote is no
       // number and triggers the same reset as "abc": centred, and 250.
       EXPECT_EQ(w.pos(), Centred(w));
       EXPECT_EQ(w.tmrRefresh->Interval(), 250);
     },
     {{"general", "Refresh", "250"}}},
};

// The lambda names each test after its row, as in
// Cases/SettingsFileTest.FileToWindowToFile/NoFile, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, NewSettingsFileHasSectionsAndKeysInOrder) {
  Start();
  // x = 33 and y = 44, so the file must show Top=44 and Left=33; two different numbers expose a
  // swap.
  window->move(33, 44);
  End();
  // Comparing bytes also pins the line ends, the blank line between sections and its absence after
  // the last one.
  EXPECT_EQ(ReadFileBytes(IniPath()),
            "[position]\nTop=44\nLeft=33\n\n"
            "[general]\nKilobytes=Yes\nOn_Top=Yes\nRefresh=1000\nGradient=Yes\nMinToTray=No\n"
            "ClearClip=No\n\n"
            "[optimization]\nMaximum=No\nForce=Yes\nTo_Free=90\n\n"
            "[history]\nShow_Physical=Yes\nShow_Virtual=No\nHistory_On=Yes\n");
}

// Native Wayland cannot tell a window where it is: the window is not moved, and
// whatever pos() says at the end, Top and Left in the file stay as they are.
TEST_F(MainWindowTest, PositionThatCannotBeKnownKeepsTheStoredOne) {
  const struct {
    const char* name;
    bool positionKnown;
    const char* file;
    // Text and not numbers, because a stored value such as "x" has to come back unchanged.
    std::string top, left;
  } cases[] = {
      {"known: moved there and written from the window", true, "[position]\nTop=123\nLeft=45\n",
       "200", "300"},
      {"unknown: stored position kept", false, "[position]\nTop=123\nLeft=45\n", "123", "45"},
      {"unknown: kept although a bad number reset the four numbers", false,
       "[position]\nTop=10\nLeft=20\n[general]\nRefresh=abc\n", "10", "20"},
      {"unknown: a value that is no number is kept too", false, "[position]\nTop=x\nLeft=45\n",
       "x", "45"},
      {"unknown: a missing key gets -1", false, "[position]\nTop=123\n", "123", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(IniPath(), c.file);
    // Must be set before Start(), since the decision whether to place the window is taken while it
    // starts.
    outside.positionKnown = c.positionKnown;
    TfrmMainCorvane& w = Start();
    // Qt sets WA_Moved when a window is given an explicit position, so the attribute tells whether
    // start-up placed it.
    EXPECT_EQ(w.testAttribute(Qt::WA_Moved), c.positionKnown);
    // x = 300 and y = 200. The known case must therefore store Top=200 and Left=300, while the
    // others must ignore the move.
    w.move(300, 200);  // where Qt believes the window to be at the end
    End();
    EXPECT_TRUE(boxes.empty());
    const TProfileFile written(IniPath());
    EXPECT_EQ(written.ReadString("position", "Top", "<missing>"), c.top);
    EXPECT_EQ(written.ReadString("position", "Left", "<missing>"), c.left);
    // None of the input files has this key, so finding it proves that End() did write and that the
    // position was kept on purpose.
    EXPECT_EQ(written.ReadString("history", "History_On", "<missing>"), "Yes");
  }
}

TEST_F(MainWindowTest, PositionThatCannotBeKnownStillStartsANewFileWithIt) {
  outside.positionKnown = false;
  EXPECT_FALSE(Start().testAttribute(Qt::WA_Moved)) << "not even centred";
  End();
  // A new file still gets both position keys. A Top of -1 makes a later start centre the window
  // where positions can be known.
  EXPECT_EQ(ReadFileBytes(IniPath()),
            "[position]\nTop=-1\nLeft=-1\n\n"
            "[general]\nKilobytes=Yes\nOn_Top=Yes\nRefresh=1000\nGradient=Yes\nMinToTray=No\n"
            "ClearClip=No\n\n"
            "[optimization]\nMaximum=No\nForce=Yes\nTo_Free=90\n\n"
            "[history]\nShow_Physical=Yes\nShow_Virtual=No\nHistory_On=Yes\n");
}

TEST_F(MainWindowTest, ExistingSettingsFileKeepsItsOrderAndForeignKeys) {
  // Mixes what a rewrite could disturb: CRLF line ends, a comment, a section and key in other
  // letter case, foreign keys, and Left before Top.
  WriteFileBytes(IniPath(),
            "; kept\r\n[History]\r\nhistory_on=No\r\nColour=red\r\n\r\n[extra]\r\nA=1\r\n\r\n"
            "[position]\r\nLeft=7\r\nTop=8\r\n");
  Start();
  End();
  // Names match regardless of case, so history_on keeps its spelling and place. Missing keys join
  // the end of their section, missing sections go to the end of the file, and the new lines take
  // CRLF as well.
  EXPECT_EQ(ReadFileBytes(IniPath()),
            "; kept\r\n[History]\r\nhistory_on=No\r\nColour=red\r\nShow_Physical=Yes\r\n"
            "Show_Virtual=No\r\n\r\n[extra]\r\nA=1\r\n\r\n"
            "[position]\r\nLeft=7\r\nTop=8\r\n\r\n"
            "[general]\r\nKilobytes=Yes\r\nOn_Top=Yes\r\nRefresh=1000\r\nGradient=Yes\r\n"
            "MinToTray=No\r\nClearClip=No\r\n\r\n"
            "[optimization]\r\nMaximum=No\r\nForce=Yes\r\nTo_Free=90\r\n");
}

TEST_F(MainWindowTest, ReadOnlySettingsFileIsReportedAndTheWindowStillEnds) {
  WriteFileBytes(IniPath(), "[general]\nRefresh=2000\n");
  // The settings are replaced by a rename, which needs write permission on the folder, not on the
  // file. Mode 0755 lets other users reach the folder but not change it.
  ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
  Start();
  {
    // Root passes permission checks, so the refusal can only be seen without its rights. The block
    // limits that to End().
    Unprivileged user;
    End();
  }
  // ASSERT, because the next line reads boxes[0].
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, QString::fromStdString("Unable to write to " + IniPath() + "."));
  EXPECT_EQ(ReadFileBytes(IniPath()), "[general]\nRefresh=2000\n");
  // The refused write does not stop the window from ending.
  EXPECT_EQ(Engine(), nullptr);
}

// File > Exit and the close box write the settings at once, while the window is still
// there to show a refusal; its destruction afterwards does not write them a second time.
TEST_F(MainWindowTest, UserEndsWriteTheSettingsOnceBeforeTheWindowGoes) {
  // The ways a user can end the window, each run through the same steps below.
  const std::pair<const char*, std::function<void(TfrmMainCorvane&)>> ends[] = {
      {"File > Exit", [](TfrmMainCorvane& w) { w.Form().mniExit->trigger(); }},
      {"close box", [](TfrmMainCorvane& w) { w.close(); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    ::unlink(IniPath().c_str());
    TfrmMainCorvane& w = Start();
    end(w);
    // Checked before End() is called: the user's action alone has already ended the engine,
    // stopped the timer and written the file.
    EXPECT_EQ(Engine(), nullptr);
    EXPECT_FALSE(w.tmrRefresh->Enabled());
    const TProfileFile written(IniPath());
    EXPECT_EQ(written.ReadString("general", "Refresh", "<missing>"), "1000");
    // Plants a marker. A second write during End() would bring back Refresh=1000 and add the other
    // keys, so unchanged bytes prove there was none.
    WriteFileBytes(IniPath(), "[general]\nRefresh=4000\n");
    End();
    EXPECT_EQ(ReadFileBytes(IniPath()), "[general]\nRefresh=4000\n");
  }
  EXPECT_TRUE(boxes.empty());
}

// The end takes its turn after another writer of this user, whose lock is in the
// folder the world hands in, and keeps what that writer wrote.
TEST_F(MainWindowTest, EndWaitsForThisUsersOtherWriter) {
  TempDir locks;
  world.profileLockFolder = locks.Path();
  WriteFileBytes(IniPath(), "[general]\nRefresh=2000\n");
  Start();
  // Created after Start(), so only the write at the end meets the lock, which is held for 300 ms.
  LockHolder holder(IniPath(), locks.Path(), {"extra", "A", "kept"}, std::chrono::milliseconds(300));
  // Without the lock in place End() could finish first, and the test would pass without any
  // waiting.
  ASSERT_TRUE(holder.Holding());
  End();
  EXPECT_TRUE(boxes.empty());
  const TProfileFile written(IniPath());
  // The key was not in the file at start-up. It survives only if the end works on the file as it
  // stands after the wait, not on contents remembered from the start.
  EXPECT_EQ(written.ReadString("extra", "A", "<missing>"), "kept");
  EXPECT_EQ(written.ReadString("general", "Refresh", "<missing>"), "2000");
  EXPECT_EQ(holder.Finish(), 0);
}

TEST_F(MainWindowTest, ExitWithAReadOnlySettingsFileShowsTheBoxBeforeTheWindowGoes) {
  WriteFileBytes(IniPath(), "[general]\nRefresh=2000\n");
  ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
  TfrmMainCorvane& w = Start();
  {
    // Covers End() as well as the exit, so a second attempt to write would be refused too and show
    // up as a second box.
    Unprivileged user;
    w.Form().mniExit->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, QString::fromStdString("Unable to write to " + IniPath() + "."));
    End();
  }
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(ReadFileBytes(IniPath()), "[general]\nRefresh=2000\n");
}

TEST_F(MainWindowTest, BadVCacheValueIsReportedAndStartUpCompletes) {
  // The bad value stands between two good ones, which shows where reading stops.
  WriteFileBytes(SystemIniPath(), "[vcache]\nminfilecache=2048\nmaxfilecache=12x\nchunksize=512\n");
  WriteFileBytes(IniPath(), "[general]\nRefresh=2000\nKilobytes=No\n[optimization]\nTo_Free=42\n");
  TfrmMainCorvane& w = Start(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "'12x' is not a valid integer value.");
  // What was read before the bad value stands; what was not counts as 0.
  EXPECT_EQ(Engine()->MinFileCache, 2048u);
  EXPECT_EQ(Engine()->MaxFileCache, 0u);
  // 512 is a valid number, but it is read after "12x" and so never arrives.
  EXPECT_EQ(Engine()->ChunkSize, 0u);
  // The engine holds 2048, yet the slider shows 0: the maximum counts as 0 and the minimum may not
  // exceed it.
  EXPECT_EQ(w.Form().tbMinCache->value(), 0);
  EXPECT_EQ(w.Form().edMinCache->text(), "0");
  EXPECT_EQ(w.Form().edChunkSize->text(), "0");
  EXPECT_FALSE(w.Form().lbChunkSize->isEnabled());
  // The user's own settings, from here on, are applied in full despite the bad value in the system
  // file.
  EXPECT_EQ(w.tmrRefresh->Interval(), 2000);
  EXPECT_TRUE(w.Form().mniMb->isChecked());
  EXPECT_EQ(w.Form().tbToFree->value(), 42);
  EXPECT_TRUE(w.tmrRefresh->Enabled());
  ASSERT_NE(w.Optimization(), nullptr);
  EXPECT_EQ(w.Optimization()->OptimTimer().Interval(), 100);
}

TEST_F(MainWindowTest, VCacheValuesReachTheSlidersAndEdits) {
  WriteFileBytes(SystemIniPath(), "[vcache]\nminfilecache=1024\nmaxfilecache=4096\nchunksize=10000\n");
  TfrmMainCorvane& w = Start(1);
  EXPECT_TRUE(boxes.empty());
  // 128 MiB of RAM: the sizes may reach half of it in KB.
  EXPECT_EQ(w.Form().tbMaxCache->maximum(), 65536);
  EXPECT_EQ(w.Form().edMinCache->text(), "1024");
  EXPECT_EQ(w.Form().edMaxCache->text(), "4096");
  // The 10000 in the file does not reach the controls as it is; slider and edit agree on 8192.
  EXPECT_EQ(w.Form().tbChunkSize->value(), 8192);
  EXPECT_EQ(w.Form().edChunkSize->text(), "8192");
  EXPECT_TRUE(w.Form().pcCorvane->isTabVisible(w.Form().pcCorvane->indexOf(w.Form().tsVCache)));
  EXPECT_TRUE(w.Form().mniVCache->isVisible());
}

TEST_F(MainWindowTest, MissingMaximumPullsTheMinimumDown) {
  WriteFileBytes(SystemIniPath(), "[vcache]\nminfilecache=1024\n");
  TfrmMainCorvane& w = Start(1);
  // The missing maximum counts as 0, so the minimum of 1024 is lowered to 0 to stay within it.
  EXPECT_EQ(w.Form().tbMinCache->value(), 0);
  EXPECT_EQ(w.Form().tbMaxCache->value(), 0);
  EXPECT_EQ(w.Form().edMinCache->text(), "0");
  EXPECT_FALSE(w.Form().lbMinCacheKb->isEnabled());
}

TEST_F(MainWindowTest, QuotedVCacheValuesAreReadWithoutAMessage) {
  WriteFileBytes(SystemIniPath(),
                 "[vcache]\r\nminfilecache=\"1024\"\r\nmaxfilecache='4096'\r\nchunksize=\"512\"\r\n\x1A");
  TfrmMainCorvane& w = Start(1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(w.Form().edMinCache->text(), "1024");
  EXPECT_EQ(w.Form().edMaxCache->text(), "4096");
  EXPECT_EQ(w.Form().edChunkSize->text(), "512");
}

// 50 MB in one value: the box quotes its start only, and the window still comes up.
TEST_F(MainWindowTest, HugeVCacheValueIsQuotedShortInTheBox) {
  // 50u << 20 is 52,428,800 digits, far too many for an integer or a message.
  WriteFileBytes(SystemIniPath(), "[vcache]\nminfilecache=" + std::string(50u << 20, '7') + "\n");
  TfrmMainCorvane& w = Start(1);
  ASSERT_EQ(boxes.size(), 1u);
  // The quotation is cut after 64 characters and marked with three dots.
  EXPECT_EQ(boxes[0].second, "'" + QString(64, '7') + "...' is not a valid integer value.");
  EXPECT_TRUE(w.tmrRefresh->Enabled());
}

// The folder's name is kept as the system's bytes, from the current directory to the
// file written: a Latin-1 "é" is no UTF-8.
TEST_F(MainWindowTest, SettingsLiveInAFolderWhoseNameIsNotUtf8) {
  const std::string folder = Dir() + "/caf\xE9";
  // A local destructor also runs when an ASSERT leaves the test early, so the folder is removed on
  // each path. The error_code overload reports a failure without throwing.
  struct RemovedAtEnd {
    std::string path;
    ~RemovedAtEnd() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);  // Qt could not remove a name it cannot decode
    }
  } removed{folder};
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  char started[PATH_MAX];
  ASSERT_NE(::getcwd(started, sizeof started), nullptr);
  // The current directory belongs to the whole process, so it is changed just long enough for
  // CurrentFolder() to read it, and restored before the window starts.
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  outside.settingsFolder = CurrentFolder();
  ASSERT_EQ(::chdir(started), 0);
  WriteFileBytes(folder + "/corvane.ini", "[general]\nRefresh=2000\n");
  TfrmMainCorvane& w = Start();
  EXPECT_EQ(w.tmrRefresh->Interval(), 2000);
  w.move(33, 44);
  End();
  EXPECT_TRUE(boxes.empty());
  const TProfileFile written(folder + "/corvane.ini");
  EXPECT_EQ(written.ReadString("general", "Refresh", ""), "2000");
  EXPECT_EQ(written.ReadString("position", "Top", ""), "44");
  // No temporary copy or other file is left next to the settings.
  EXPECT_EQ(ListFolder(folder), "corvane.ini");
}

// Settings that differ from the defaults and from each other in every key.
TMainSettings SettingsOf(int n) {
  // Parity sets each flag and Refresh, while n shifts the numbers. SettingsOf(1) has Top 101, Left
  // 201, Refresh 250, ToFree 11 and all flags on; SettingsOf(2) has 102, 202, 4000, 12 and all
  // flags off. A mix of the two therefore equals neither.
  TMainSettings s;
  const bool odd = n % 2 != 0;
  s.Top = 100 + n;
  s.Left = 200 + n;
  s.Kilobytes = odd;
  s.OnTop = odd;
  s.Refresh = odd ? 250 : 4000;
  s.Gradient = odd;
  s.MinToTray = odd;
  s.ClearClip = odd;
  // Odd sets have Maximum and Force on together. The window would clear one of them, but these
  // tests read and write the file without a window.
  s.Maximum = odd;
  s.ToFree = 10 + n;
  s.Force = odd;
  s.ShowPhysical = odd;
  s.ShowVirtual = odd;
  s.HistoryOn = odd;
  return s;
}

// The keys of each section in file order, and the file's other lines.
std::string Layout(const std::string& path) {
  const TProfileFile ini(path);
  std::string out;
  // The sections come in this fixed order, so the result shows the order of keys within a section,
  // not that of the sections in the file.
  for (const char* section : {"extra", "position", "general", "optimization", "history"}) {
    out += std::string("[") + section + "]";
    for (const std::string& key : ini.ReadSectionKeys(section)) out += " " + key;
    out += "\n";
  }
  return out;
}

// What Layout() must give after either set is written: the foreign key kept, and each settings key
// once.
const char kLayout[] =
    "[extra] A\n"
    "[position] Top Left\n"
    "[general] Kilobytes On_Top Refresh Gradient MinToTray ClearClip\n"
    "[optimization] Maximum Force To_Free\n"
    "[history] Show_Physical Show_Virtual History_On\n";

// Two instances ending together in one folder: each writes all its keys as one
// replacement, so the file holds one of the two sets whole, never a mix.
TEST(MainSettingsFile, TwoEndsTogetherLeaveOneWholeSet) {
  TempDir dir;
  const std::string path = MainSettingsFileName(dir.Path());
  WriteFileBytes(path, "[extra]\nA=1\n");
  const TMainSettings one = SettingsOf(1), two = SettingsOf(2);
  // Whether the two writes overlap is a matter of timing, so the race is run repeatedly.
  for (int round = 0; round < 20; ++round) {
    // A starting gate: both children block on the pipe until the parent has started the pair.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> ends;
    for (const TMainSettings* s : {&one, &two}) {
      ends.push_back(StartChild([&] {
        char go;
        // Takes one byte, leaving the other for the second child. Any other result ends the child
        // with 1, which the parent's wait reports.
        if (::read(gate[0], &go, 1) != 1) return 1;
        // Opened after the gate, so that reading the file is part of the race as well.
        TProfileFile ini(path);
        WriteMainSettings(ini, *s);
        ini.Flush();
        return 0;
      }));
    }
    // One byte for each child, written together to release them at nearly the same moment.
    ASSERT_EQ(::write(gate[1], "gg", 2), 2);
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : ends) ASSERT_EQ(WaitForChild(pid), 0);
    const TMainSettings read = ReadMainSettings(TProfileFile(path));
    ASSERT_TRUE(read == one || read == two) << "round " << round << ":\n" << ReadFileBytes(path);
    // Equal settings alone would not reveal a lost foreign key or a changed key order.
    ASSERT_EQ(Layout(path), kLayout) << "round " << round;
  }
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");
}

// An end killed at any moment of its write leaves the old file or the new one, byte
// for byte; the copies the killed ends left behind go with the next write.
TEST(MainSettingsFile, KilledEndLeavesOneWholeVersion) {
  TempDir dir;
  const std::string path = MainSettingsFileName(dir.Path());
  std::string text = "; another program's notes\n[extra]\nA=1\n";
  // About 750 KB of foreign lines make each write long enough for a kill to land in the middle of
  // it.
  for (int i = 0; i < 30000; ++i) text += "note" + std::to_string(i) + "=something " + std::to_string(i) + "\n";
  WriteFileBytes(path, text);
  const TMainSettings one = SettingsOf(1), two = SettingsOf(2);
  // Reads the bytes while `ini` still exists, so it relies on WriteMainSettings() having put the
  // file in place by the time it returns.
  const auto written = [&](const TMainSettings& s) {
    TProfileFile ini(path);
    WriteMainSettings(ini, s);
    return ReadFileBytes(path);
  };
  // `two` is written first and `one` last, so the first round starts from a file equal to textOne.
  const std::string textTwo = written(two), textOne = written(one);
  // If both texts were the same, the check in the loop could not tell a replaced file from an
  // untouched one.
  ASSERT_NE(textOne, textTwo);

  // The delay before the kill grows by 3 ms a round, from 2 ms to 35 ms, to hit different moments
  // of the write.
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = StartChild([&] {
      TProfileFile ini(path);
      for (int i = 0;; ++i) WriteMainSettings(ini, i % 2 == 0 ? two : one);
      // Never reached; it gives the lambda its int return type.
      return 0;
    });
    // Guards the kill below: kill() with -1 signals every process it may, and with 0 the caller's
    // whole process group.
    ASSERT_GT(pid, 0);
    ::usleep(static_cast<useconds_t>(2000 + round * 3000));
    ::kill(pid, SIGKILL);
    // Reaps the child before the file is read, so nothing is still writing. Its status is ignored,
    // as it was killed.
    WaitForChild(pid);
    const std::string now = ReadFileBytes(path);
    ASSERT_TRUE(now == textOne || now == textTwo) << "round " << round << ": " << now.size() << " bytes";
  }
  TProfileFile ini(path);
  WriteMainSettings(ini, one);
  EXPECT_EQ(ReadFileBytes(path), textOne);
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");
}

// How often each thing happened to each name in a folder, from inotify events.
class FolderEvents {
 public:
  // Non-blocking, so that Take() ends when the queue is empty instead of waiting for another
  // event.
  explicit FolderEvents(const std::string& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO) < 0)
      throw std::runtime_error("inotify");
  }
  ~FolderEvents() { ::close(fd_); }
  // The events since the last call, as "<event> <name>" and a count.
  std::map<std::string, int> Take() {
    std::map<std::string, int> seen;
    // The kernel writes inotify_event records straight into this buffer, so it needs their
    // alignment.
    alignas(inotify_event) char buffer[65536];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      // One read can return several events of different length, so they are walked one by one.
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        // The length is 0 when the event concerns the watched folder itself. Otherwise the name is
        // padded with zero bytes, and the string stops at the first.
        const std::string name = e->len > 0 ? e->name : "";
        // Temporary copies share a prefix but not a full name, so they are counted under one
        // label.
        const bool temporary = name.starts_with(".corvane.ini.");
        const std::string shown = temporary ? "(temporary)" : name.empty() ? "(folder)" : name;
        if (e->mask & IN_OPEN) ++seen["open " + shown];
        if (e->mask & IN_CREATE) ++seen["create " + shown];
        if (e->mask & IN_MOVED_TO) ++seen["rename to " + shown];
        // A record is the fixed header plus `len` bytes of name, padding included.
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return seen;
  }

 private:
  int fd_;
};

// Start-up reads the file once for all fourteen keys; the end replaces it once.
TEST(MainSettingsFile, ReadOnceAndReplacedOnce) {
  TempDir dir;
  const std::string path = MainSettingsFileName(dir.Path());
  WriteFileBytes(path, "[general]\nRefresh=2000\n");
  // Created after the file is written, so the test's own preparation is not counted.
  FolderEvents events(dir.Path());

  EXPECT_EQ(ReadMainSettings(TProfileFile(path)).Refresh, 2000);
  // Comparing the whole map also proves that nothing else happened. Take() has emptied the queue,
  // so the next count starts from zero.
  EXPECT_EQ(events.Take(), (std::map<std::string, int>{{"open corvane.ini", 1}}));

  TProfileFile ini(path);
  WriteMainSettings(ini, SettingsOf(1));
  std::map<std::string, int> write = events.Take();
  write.erase("open (folder)");  // the lock, the look for stale copies
  // The old file is opened once to be read, and the new contents go to a temporary file that is
  // renamed over it, so the old file is never written in place.
  EXPECT_EQ(write, (std::map<std::string, int>{{"open corvane.ini", 1},
                                               {"create (temporary)", 1},
                                               {"open (temporary)", 1},
                                               {"rename to corvane.ini", 1}}));
  EXPECT_EQ(ReadMainSettings(ini), SettingsOf(1));
}

TEST_F(MainWindowTest, HelpMenuFollowsTheHelpFile) {
  Start();
  EXPECT_FALSE(window->Form().mniHelp->menuAction()->isEnabled());
  // The window is ended and started again so that the second run begins with the help file
  // present.
  End();
  WriteFileBytes(Dir() + "/CORVANE.HLP", "help");
  Start();
  EXPECT_TRUE(window->Form().mniHelp->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, CaptionsWithoutVersionBlock) {
  // The test program carries no version block.
  Start();
  // Without version data the title falls back to "v0.0", while the two labels show "vN/A".
  EXPECT_EQ(window->windowTitle(), "Corvane v0.0");
  EXPECT_EQ(window->Form().lbCorvane->text(), "Corvane vN/A");
  EXPECT_EQ(window->Form().lbCorvaneShade->text(), "Corvane vN/A");
}

TEST_F(MainWindowTest, NtClassHidesTheVCacheTab) {
  // The counterpart of the Start(1) tests, in which the same tab and menu item are visible.
  Start(TfrmMainCorvane::Win32PlatformNT);
  EXPECT_FALSE(window->Form().pcCorvane->isTabVisible(
      window->Form().pcCorvane->indexOf(window->Form().tsVCache)));
  EXPECT_FALSE(window->Form().mniVCache->isVisible());
}

}  // namespace
