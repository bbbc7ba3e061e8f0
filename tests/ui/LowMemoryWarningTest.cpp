#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <ostream>

#include "MainWindowFixture.h"
#include "engine/BalloonU.h"
#include "platform/qt/CoolTrayIcon.h"
#include "ui/AppIcon.h"

namespace {

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

class WarningTest : public MainWindowTest {
 protected:
  void SetFree(std::uint64_t totalMb, std::uint64_t freeMb) {
    world.memory.readings = {{totalMb * MiB, freeMb * MiB, 256 * MiB, 128 * MiB}};
  }
  void Refresh() { ASSERT_TRUE(RefreshTimer().Fire()); }
  void Wait(std::int64_t ms) { outside.clock.nowMs += ms; }
  bool WarningIcon() const {
    return window->Tray().TrayIcon().Icon().pixmap(16).toImage() == CorvaneWarningIcon().pixmap(16).toImage();
  }
  bool PlainIcon() const {
    return window->Tray().TrayIcon().Icon().pixmap(16).toImage() == CorvaneIcon().pixmap(16).toImage();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& n : outside.notifier.notices) texts.push_back(n.text);
    return texts;
  }
  // Runs the balloon's passes and the monitor until the optimization is over.
  void FinishOptimization() {
    auto& monitor = dynamic_cast<ManualTimer&>(window->Optimization()->OptimTimer());
    for (int ticks = 0; window->Optimization()->OptimTimer().Enabled() && ticks < 100000; ++ticks) {
      if (Balloon().Busy)
        ASSERT_TRUE(TickTimerOf(*Engine()).Fire());
      else
        monitor.Fire();
    }
    ASSERT_FALSE(window->Optimization()->OptimTimer().Enabled());
  }
};

TEST_F(WarningTest, FreeMemoryBelowItsThresholdWarnsOncePerEpisode) {
  Start();
  Refresh();
  EXPECT_TRUE(outside.notifier.notices.empty());
  EXPECT_TRUE(PlainIcon());

  SetFree(128, 5);  // 4 %
  Refresh();
  ASSERT_EQ(outside.notifier.notices.size(), 1u);
  EXPECT_EQ(outside.notifier.notices[0].title, "Memory is running low");
  EXPECT_EQ(outside.notifier.notices[0].text, "Free memory is down to 4 % (5 Mb of 128 Mb)");
  EXPECT_EQ(outside.notifier.notices[0].action, "Optimize");
  EXPECT_TRUE(WarningIcon());

  // The episode holds until free memory is two points above the threshold.
  for (std::uint64_t freeMb : {3, 7, 8}) {  // 2 %, 5 %, 6 %
    Wait(kMinute);
    SetFree(128, freeMb);
    Refresh();
    EXPECT_TRUE(WarningIcon()) << freeMb;
  }
  SetFree(128, 9);  // 7 %
  Refresh();
  EXPECT_TRUE(PlainIcon());

  // A new episode four minutes after the notice: the icon, but no notice yet.
  Wait(kMinute);
  SetFree(128, 2);
  Refresh();
  EXPECT_TRUE(WarningIcon());
  EXPECT_EQ(outside.notifier.notices.size(), 1u);

  SetFree(128, 64);
  Refresh();
  Wait(kMinute);  // five minutes after the notice
  SetFree(128, 1);
  Refresh();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Free memory is down to 4 % (5 Mb of 128 Mb)",
                                               "Free memory is down to 1 % (1 Mb of 128 Mb)"}));
}

TEST_F(WarningTest, KernelPressureWarnsAndEndsBelowHalfItsThreshold) {
  Start();
  world.memory.pressure = 23.5;
  Refresh();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Programs waited for memory 24 % of the last 10 seconds"});
  EXPECT_TRUE(WarningIcon());
  world.memory.pressure = 5.0;
  Refresh();
  EXPECT_TRUE(WarningIcon());
  world.memory.pressure = 4.0;
  Refresh();
  EXPECT_TRUE(PlainIcon());

  // Both at once: the notice names both figures.
  Wait(5 * kMinute);
  SetFree(128, 4);
  world.memory.pressure = 80.0;
  Refresh();
  ASSERT_EQ(outside.notifier.notices.size(), 2u);
  EXPECT_EQ(outside.notifier.notices[1].text,
            "Free memory is down to 3 % (4 Mb of 128 Mb)\n"
            "Programs waited for memory 80 % of the last 10 seconds");
}

TEST_F(WarningTest, LowMemoryMonitorStandsForThePressureFigure) {
  outside.monitor.present = true;
  Start();
  world.memory.pressure = 90.0;
  Refresh();
  EXPECT_EQ(world.memory.pressureReads, 0);  // the monitor's word replaces the file
  EXPECT_TRUE(outside.notifier.notices.empty());

  outside.monitor.Warn(50);  // programs drop caches by themselves
  Refresh();
  EXPECT_TRUE(outside.notifier.notices.empty());

  outside.monitor.Warn(100);
  Refresh();
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "The system's low-memory monitor reports that memory is running low"});
  // It never says that memory is fine again: its warning counts for ten seconds.
  Wait(9 * kSecond);
  Refresh();
  EXPECT_TRUE(WarningIcon());
  Wait(kSecond);
  Refresh();
  EXPECT_TRUE(PlainIcon());
  EXPECT_EQ(outside.notifier.notices.size(), 1u);
}

TEST_F(WarningTest, TheNoticesOptimizeRunsTheTraysOptimize) {
  TfrmMainCorvane& w = Start();
  SetFree(128, 5);
  Refresh();
  ASSERT_EQ(outside.notifier.notices.size(), 1u);

  outside.notifier.PickAction();
  EXPECT_TRUE(Balloon().Busy);
  EXPECT_FALSE(w.Form().mniOptimizeTray->isEnabled());
  EXPECT_FALSE(w.tmrRefresh->Enabled());
  EXPECT_EQ(w.Form().sbAppHintsPanel0->text(), "Optimizing: Pass 1 of 3...");
  // Picked again while it runs: nothing more starts.
  const std::uint64_t target = Balloon().Target;
  outside.notifier.PickAction();
  EXPECT_EQ(Balloon().Target, target);
  EXPECT_TRUE(boxes.empty());
  FinishOptimization();
  EXPECT_TRUE(w.tmrRefresh->Enabled());
}

// An optimization presses memory itself: pressure counts again 30 s after its end,
// and the monitor's warnings while it runs are its own doing.
TEST_F(WarningTest, AnOptimizationsOwnPressureIsNoWarning) {
  Start();
  window->mniOptimizeClick(window->Form().mniOptimize);
  outside.monitor.Warn(255);
  world.memory.pressure = 60.0;
  FinishOptimization();
  Refresh();
  EXPECT_TRUE(outside.notifier.notices.empty());
  Wait(29 * kSecond);
  Refresh();
  EXPECT_TRUE(outside.notifier.notices.empty());
  Wait(kSecond);
  Refresh();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Programs waited for memory 60 % of the last 10 seconds"});
}

// Without a notification service the tray's message stands in (shown on a real tray
// by the whole-program test); a click on it optimizes as the notice's button does.
TEST_F(WarningTest, WithoutANotificationServiceTheTrayMessageStandsIn) {
  outside.notifier.available = false;
  TfrmMainCorvane& w = Start();
  SetFree(128, 5);
  Refresh();
  EXPECT_TRUE(outside.notifier.notices.empty());
  EXPECT_TRUE(WarningIcon());
  emit w.Tray().TrayIcon().Tray().messageClicked();
  EXPECT_TRUE(Balloon().Busy);
  EXPECT_FALSE(w.Form().mniOptimizeTray->isEnabled());
}

TEST_F(WarningTest, SwitchedOffNothingIsCheckedOrRead) {
  WriteFileBytes(IniPath(), "[warning]\nEnabled=No\n");
  TfrmMainCorvane& w = Start();
  EXPECT_FALSE(w.Form().mniLowMemWarning->isChecked());
  SetFree(128, 1);
  world.memory.pressure = 99.0;
  Refresh();
  EXPECT_TRUE(outside.notifier.notices.empty());
  EXPECT_EQ(world.memory.pressureReads, 0);
  EXPECT_TRUE(PlainIcon());

  w.Form().mniLowMemWarning->trigger();
  EXPECT_TRUE(w.Form().mniLowMemWarning->isChecked());
  Refresh();
  EXPECT_EQ(outside.notifier.notices.size(), 1u);
  EXPECT_TRUE(WarningIcon());
  // Off while raised: the sign goes at once.
  w.Form().mniLowMemWarning->trigger();
  EXPECT_FALSE(w.Form().mniLowMemWarning->isChecked());
  EXPECT_TRUE(PlainIcon());
}

struct WarningSettingsCase {
  const char* name;
  const char* file;  // the [warning] section, or text in its place
  bool enabled;
  int freeBelow, pressureAbove;
  const char* written;  // the section as the end writes it; nullptr: no section
};

void PrintTo(const WarningSettingsCase& c, std::ostream* os) { *os << c.name; }

class WarningSettingsTest : public MainWindowTest,
                            public ::testing::WithParamInterface<WarningSettingsCase> {};

// The rest of a file as the program writes it, which a run with the defaults leaves alone.
const std::string kOtherSections =
    "[position]\nTop=44\nLeft=33\n\n"
    "[general]\nKilobytes=Yes\nOn_Top=Yes\nRefresh=1000\nGradient=Yes\nMinToTray=No\n"
    "ClearClip=No\n\n"
    "[optimization]\nMaximum=No\nForce=Yes\nTo_Free=90\n\n"
    "[history]\nShow_Physical=Yes\nShow_Virtual=No\nHistory_On=Yes\n";

TEST_P(WarningSettingsTest, FileToWindowToFile) {
  const WarningSettingsCase& c = GetParam();
  WriteFileBytes(IniPath(), kOtherSections + c.file);
  TfrmMainCorvane& w = Start();
  EXPECT_EQ(w.Form().mniLowMemWarning->isChecked(), c.enabled);
  EXPECT_EQ(w.LowMemoryWarning().Limits().FreeBelow, c.freeBelow);
  EXPECT_EQ(w.LowMemoryWarning().Limits().PressureAbove, c.pressureAbove);
  w.move(33, 44);
  End();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFileBytes(IniPath()), kOtherSections + (c.written ? c.written : ""));
}

const WarningSettingsCase kWarningCases[] = {
    {"NoSectionStaysAway", "", true, 5, 10, nullptr},
    {"RoundTrip", "\n[warning]\nEnabled=No\nFree_Below=8\nPressure_Above=20\n", false, 8, 20,
     "\n[warning]\nEnabled=No\nFree_Below=8\nPressure_Above=20\n"},
    {"DefaultsInTheFileAreKept", "\n[Warning]\nenabled=Yes\n", true, 5, 10,
     "\n[Warning]\nenabled=Yes\nFree_Below=5\nPressure_Above=10\n"},
    {"FlagIsCaseSensitive", "\n[warning]\nEnabled=yes\n", false, 5, 10,
     "\n[warning]\nEnabled=No\nFree_Below=5\nPressure_Above=10\n"},
    {"NotANumberResetsBoth", "\n[warning]\nFree_Below=12\nPressure_Above=abc\n", true, 5, 10,
     "\n[warning]\nFree_Below=5\nPressure_Above=10\nEnabled=Yes\n"},
    {"OutOfRangeGivesThatKeysDefault", "\n[warning]\nFree_Below=101\nPressure_Above=-1\n", true,
     5, 10, "\n[warning]\nFree_Below=5\nPressure_Above=10\nEnabled=Yes\n"},
    {"ZeroAndHundredAreKept", "\n[warning]\nFree_Below=0\nPressure_Above=100\n", true, 0, 100,
     "\n[warning]\nFree_Below=0\nPressure_Above=100\nEnabled=Yes\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WarningSettingsTest, ::testing::ValuesIn(kWarningCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file without the section keeps every byte; the section the user's change needs
// comes at its end.
TEST_F(MainWindowTest, WarningSwitchedOffIsAppendedToAFileWithoutIt) {
  const std::string file =
      "; mine\r\n[general]\r\nRefresh=2000\r\nColour=red\r\n\r\n[extra]\r\nA=1\r\n";
  WriteFileBytes(IniPath(), file);
  Start().Form().mniLowMemWarning->trigger();
  window->move(7, 8);
  End();
  EXPECT_EQ(ReadFileBytes(IniPath()),
            "; mine\r\n[general]\r\nRefresh=2000\r\nColour=red\r\nKilobytes=Yes\r\nOn_Top=Yes\r\n"
            "Gradient=Yes\r\nMinToTray=No\r\nClearClip=No\r\n\r\n[extra]\r\nA=1\r\n\r\n"
            "[position]\r\nTop=8\r\nLeft=7\r\n\r\n"
            "[optimization]\r\nMaximum=No\r\nForce=Yes\r\nTo_Free=90\r\n\r\n"
            "[history]\r\nShow_Physical=Yes\r\nShow_Virtual=No\r\nHistory_On=Yes\r\n\r\n"
            "[warning]\r\nEnabled=No\r\nFree_Below=5\r\nPressure_Above=10\r\n");
}

}  // namespace
