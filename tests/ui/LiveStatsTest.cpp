#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QRegion>
#include <QStatusTipEvent>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "controls/SystemColors.h"
#include "controls/ALProgressBar.h"
#include "engine/CorvaneU.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/CoolTrayIcon.h"
#include "support/PaintLog.h"
#include "support/ScaledRun.h"
#include "ui/HistoryImage.h"
#include "ui/WholeWordsLabel.h"

namespace {

// 127 MiB of RAM with 34 MiB + 512 KiB available; 300 MiB of swap with 210 MiB free.
constexpr MemoryCounters kHalfKiB{127 * MiB, 34 * MiB + 512 * 1024, 300 * MiB, 210 * MiB};
constexpr MemoryCounters kNoSwap{127 * MiB, 34 * MiB + 512 * 1024, 0, 0};
// Two half MiBs free: the total is the byte sum in MiB (42), not the sum of the two
// truncated figures (41).
constexpr MemoryCounters kHalvesAddUp{127 * MiB, 34 * MiB + 512 * 1024, 300 * MiB, 7 * MiB + 512 * 1024};

// 1 KiB more available: the Kb texts change, no percentage or whole MiB does.
constexpr MemoryCounters kOneKiBMore{127 * MiB, 34 * MiB + 513 * 1024, 300 * MiB, 210 * MiB};
// Free RAM from 27 % to 61 %: a new point on the graph and a new legend.
constexpr MemoryCounters kMoreFree{127 * MiB, 77 * MiB + 512 * 1024, 300 * MiB, 210 * MiB};

// Where a control lies in its window.
QRect InWindow(const QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint()), widget->size());
}

class LiveStatsTest : public MainWindowTest {
 protected:
  TfrmMainCorvane& StartWith(MemoryCounters counters, int platform,
                             const char* settings = nullptr) {
    world.memory.readings = {counters};
    if (settings != nullptr) WriteFileBytes(IniPath(), settings);
    return Start(platform);
  }
  void Refresh() { ASSERT_TRUE(RefreshTimer().Fire()); }
  // Shows the window and lets every paint of its first appearance run.
  void ShowAndSettle(TfrmMainCorvane& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  // One refresh with the given counters, and the events it leaves.
  void RefreshWith(MemoryCounters counters) {
    world.memory.readings = {counters};
    Refresh();
    Settle();
  }
};

TEST_F(LiveStatsTest, KilobytesShowTheHalfMiBButTheTrayHintDropsIt) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  Refresh();
  EXPECT_EQ(w.Form().lbPhys->text(), "35328 Kb of 130048 Kb ");
  EXPECT_EQ(w.Form().lbVirt->text(), "215040 Kb of 307200 Kb ");
  EXPECT_EQ(w.Form().lbTotl->text(), "250368 Kb of 437248 Kb ");
  EXPECT_EQ(Application().Title, "35328 Kb Free (27%)");
  EXPECT_EQ(w.windowIconText(), "35328 Kb Free (27%)");
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb \r\nPage: 210Mb of 300Mb ");
  EXPECT_EQ(w.Form().apPhys->Position(), 27);
  EXPECT_EQ(w.Form().apVirtual->Position(), 70);
  EXPECT_EQ(w.Form().apTotal->Position(), 57);
}

// Swap that is compressed RAM is named with what it takes, in the Pagefile figures' hint
// and in the tray; a machine without it reads nothing more once it knows.
TEST_F(LiveStatsTest, SwapThatIsRamSaysWhatItTakes) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  Refresh();
  const int reads = world.swapInRamReads;
  Refresh();
  EXPECT_EQ(world.swapInRamReads, reads) << "no compressed swap: nothing read again";
  EXPECT_EQ(w.Form().lbVirt->toolTip(), "Page-file stats");

  world.swapInRam.Zram = true;
  world.swapInRam.RamUsed = 120 * MiB;
  RefreshWith({127 * MiB, 34 * MiB + 512 * 1024, 10 * MiB, 9 * MiB});  // swap changed
  const QString hint = "Swap here is compressed RAM (zram): it takes 120 Mb of RAM now.";
  for (const QWidget* control : {static_cast<const QWidget*>(w.Form().lbPageDesc),
                                 static_cast<const QWidget*>(w.Form().lbVirt),
                                 static_cast<const QWidget*>(w.Form().apVirtual)}) {
    EXPECT_EQ(control->toolTip(), "Page-file stats\n" + hint);
    EXPECT_EQ(control->statusTip(), "Swap in RAM: 120 Mb (zram)");
    EXPECT_EQ(control->accessibleDescription(), hint);
  }
  // The one-line status bar shows the hint's one-line form whole.
  QStatusTipEvent tip(w.Form().lbVirt->statusTip());
  QApplication::sendEvent(&w, &tip);
  EXPECT_EQ(w.Form().sbAppHintsPanel0->Shown(), "Swap in RAM: 120 Mb (zram)");
  // The tray's line where the hint has room for it whole.
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb \r\nPage: 9Mb of 10Mb \r\nSwap in RAM: 120 Mb");
  world.swapInRam.RamUsed = 150 * MiB;
  Refresh();
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb \r\nPage: 9Mb of 10Mb \r\nSwap in RAM: 150 Mb")
      << "read at each refresh while there is such swap";
  RefreshWith({127 * MiB, 34 * MiB + 512 * 1024, 300 * MiB, 210 * MiB});
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb \r\nPage: 210Mb of 300Mb ")
      << "no room for the whole line: none of it";
}

TEST_F(LiveStatsTest, MegabytesShowWholeMiBEverywhere) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT,
                                 "[general]\nKilobytes=No\n");
  Refresh();
  EXPECT_EQ(w.Form().lbPhys->text(), "34 Mb of 127 Mb ");
  EXPECT_EQ(Application().Title, "34 Mb Free (27%)");
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb \r\nPage: 210Mb of 300Mb ");
}

TEST_F(LiveStatsTest, MegabytesTotalIsTheByteSumNotTheSumOfTruncatedFigures) {
  TfrmMainCorvane& w = StartWith(kHalvesAddUp, TfrmMainCorvane::Win32PlatformNT,
                                 "[general]\nKilobytes=No\n");
  Refresh();
  EXPECT_EQ(w.Form().lbPhys->text(), "34 Mb of 127 Mb ");
  EXPECT_EQ(w.Form().lbVirt->text(), "7 Mb of 300 Mb ");
  EXPECT_EQ(w.Form().lbTotl->text(), "42 Mb of 427 Mb ");
}

TEST_F(LiveStatsTest, NineXClassHintHasNoPageLine) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, 1);
  Refresh();
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb ");
}

TEST_F(LiveStatsTest, NoPageFileGreysItsLabelsAndShowsZeros) {
  TfrmMainCorvane& w = StartWith(kNoSwap, TfrmMainCorvane::Win32PlatformNT);
  Refresh();
  EXPECT_FALSE(w.Form().lbVirt->isEnabled());
  EXPECT_FALSE(w.Form().lbPageDesc->isEnabled());
  // A screen reader finds the gauge unavailable, not "free 0 percent" in a live row.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(w.Form().apVirtual)->state().disabled);
  EXPECT_TRUE(w.Form().lbPhys->isEnabled());
  EXPECT_TRUE(w.Form().apPhys->isEnabled());
  EXPECT_EQ(w.Form().lbVirt->text(), "0 Kb of 0 Kb ");
  EXPECT_EQ(w.Form().apVirtual->Position(), 0);
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 34Mb of 127Mb \r\nPage: 0Mb of 0Mb ");
}

TEST_F(LiveStatsTest, UnitSwitchWaitsForTheNextRefresh) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  Refresh();
  w.Form().mniMb->trigger();
  EXPECT_TRUE(w.Form().mniMb->isChecked());
  EXPECT_FALSE(w.Form().mniKb->isChecked());
  EXPECT_EQ(w.Form().lbPhys->text(), "35328 Kb of 130048 Kb ");
  Refresh();
  EXPECT_EQ(w.Form().lbPhys->text(), "34 Mb of 127 Mb ");
  w.Form().mniKb->trigger();
  Refresh();
  EXPECT_EQ(w.Form().lbPhys->text(), "35328 Kb of 130048 Kb ");
}

TEST_F(LiveStatsTest, RateSwitchRestartsTheRunningTimerAtOnce) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  ManualTimer& timer = RefreshTimer();
  ASSERT_TRUE(timer.Enabled());
  const int starts = timer.starts;
  w.Form().mniRef200->trigger();
  EXPECT_EQ(timer.Interval(), 2000);
  EXPECT_EQ(timer.starts, starts + 1);
  EXPECT_TRUE(w.Form().mniRef200->isChecked());
  EXPECT_FALSE(w.Form().mniRef100->isChecked());
  // The checked item again: same interval, no restart.
  w.Form().mniRef200->trigger();
  EXPECT_TRUE(w.Form().mniRef200->isChecked());
  EXPECT_EQ(timer.starts, starts + 1);
}

TEST_F(LiveStatsTest, ShowingTheWindowRefreshesAtOnce) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  EXPECT_EQ(w.Form().lbPhys->text(), "<undefined>");
  const std::size_t samples = Engine()->Samples.size();
  w.show();
  EXPECT_EQ(w.Form().lbPhys->text(), "35328 Kb of 130048 Kb ");
  EXPECT_EQ(Engine()->Samples.size(), samples);
  EXPECT_EQ(Engine()->Samples.back().FreePhysPct, 27);
}

TEST_F(LiveStatsTest, BusyBalloonLeavesTheDisplayAlone) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  w.Form().pbOptimize->setValue(40);
  Balloon().Busy = true;
  const int reads = world.memory.reads;
  Refresh();
  EXPECT_EQ(world.memory.reads, reads);
  EXPECT_EQ(w.Form().lbPhys->text(), "<undefined>");
  EXPECT_EQ(w.Form().pbOptimize->value(), 40);
  Balloon().Busy = false;
  Refresh();
  EXPECT_EQ(w.Form().pbOptimize->value(), 0);
}

TEST_F(LiveStatsTest, GradientSwitchRecoloursTheGauges) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  for (TALProgressBar* gauge : {w.Form().apPhys, w.Form().apVirtual, w.Form().apTotal}) {
    EXPECT_EQ(gauge->BarColorStyle(), cs3Colors);
    EXPECT_EQ(gauge->BarColor1(), clRed);
    EXPECT_EQ(gauge->BarColor3(), clGreen);
    EXPECT_EQ(gauge->FontColor(), clBlack);
  }
  w.Form().mniGradient->trigger();
  EXPECT_FALSE(w.Form().mniGradient->isChecked());
  for (TALProgressBar* gauge : {w.Form().apPhys, w.Form().apVirtual, w.Form().apTotal}) {
    EXPECT_EQ(gauge->BarColorStyle(), cs1Color);
    EXPECT_EQ(gauge->BarColor1(), clNavy);
    EXPECT_EQ(gauge->BarColor2(), clYellow);
    EXPECT_EQ(gauge->FontColor(), clWhite);
  }
  w.Form().mniGradient->trigger();
  EXPECT_TRUE(w.Form().mniGradient->isChecked());
  EXPECT_EQ(w.Form().apTotal->BarColorStyle(), cs3Colors);
}

// A screen reader finds the graph as a named chart that says what it shows now.
TEST_F(LiveStatsTest, HistoryGraphIsAChartThatDescribesItsCurves) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT, "[history]\nShow_Virtual=Yes\n");
  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(w.Form().imgHistory);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  EXPECT_EQ(chart->text(QAccessible::Name), "Free memory history");
  Refresh();
  RefreshWith(kMoreFree);
  EXPECT_EQ(chart->text(QAccessible::Description),
            "Free RAM 61% now, lowest 27%, highest 61%; free swap 70% now, lowest 70%, highest 70% (last 2 readings)");
  // A curve switched off is no longer described.
  w.Form().cbLegend2->setChecked(false);
  Refresh();
  EXPECT_EQ(chart->text(QAccessible::Description), "Free RAM 61% now, lowest 27%, highest 61% (last 3 readings)");
}

TEST_F(LiveStatsTest, LegendsGreyWhileTheirCurveIsOff) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT,
                                 "[history]\nShow_Virtual=Yes\n");
  Refresh();
  EXPECT_EQ(w.Form().lbLegend1->text(), "Free RAM (27%)");
  EXPECT_EQ(w.Form().lbLegend2->text(), "Free Swap (70%)");

  w.Form().cbLegend1->setChecked(false);
  EXPECT_EQ(w.Form().lbLegend1->text(), "Free RAM");
  EXPECT_FALSE(w.Form().lbLegend1->isEnabled());
  EXPECT_FALSE(Engine()->ShowPhys);
  Refresh();
  EXPECT_EQ(w.Form().lbLegend1->text(), "Free RAM");
  EXPECT_EQ(w.Form().lbLegend2->text(), "Free Swap (70%)");

  w.Form().cbLegend1->setChecked(true);
  EXPECT_TRUE(w.Form().lbLegend1->isEnabled());
  EXPECT_EQ(w.Form().lbLegend1->text(), "Free RAM");
  Refresh();
  EXPECT_EQ(w.Form().lbLegend1->text(), "Free RAM (27%)");

  w.Form().cbLegend2->setChecked(false);
  EXPECT_EQ(w.Form().lbLegend2->text(), "Free Swap");
  EXPECT_FALSE(w.Form().lbLegend2->isEnabled());
  EXPECT_FALSE(Engine()->ShowPage);
}

TEST_F(LiveStatsTest, HistoryTabFollowsTheSwitch) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  const int tab = w.Form().pcCorvane->indexOf(w.Form().tsHistory);
  w.Form().pcCorvane->setCurrentIndex(tab);
  w.Form().mniShowHistory->trigger();
  EXPECT_FALSE(w.Form().mniShowHistory->isChecked());
  EXPECT_FALSE(Engine()->HistoryOn);
  EXPECT_FALSE(w.Form().pcCorvane->isTabVisible(tab));
  // Samples are still taken while nothing is drawn.
  Refresh();
  EXPECT_EQ(Engine()->Samples.back().FreePhysPct, 27);
  w.Form().mniShowHistory->trigger();
  EXPECT_TRUE(w.Form().mniShowHistory->isChecked());
  EXPECT_TRUE(Engine()->HistoryOn);
  EXPECT_TRUE(w.Form().pcCorvane->isTabVisible(tab));
}

TEST_F(LiveStatsTest, ChoosingTheHistoryTabRedrawsOnBlack) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  TRasterCanvas& picture = w.Form().imgHistory->Picture;
  EXPECT_EQ(picture.Pixel(2, 2), clBlack);
  EXPECT_EQ(picture.Pixel(0, 60), clBlack);
  const std::size_t pixels = static_cast<std::size_t>(picture.DeviceWidth() * picture.DeviceHeight());
  const std::vector<std::uint32_t> atStart(picture.Bits(), picture.Bits() + pixels);
  Refresh();
  // Behind its tab the graph is not drawn at all, nor when a curve is switched.
  w.Form().cbLegend1->setChecked(false);
  w.Form().cbLegend1->setChecked(true);
  EXPECT_TRUE(std::equal(atStart.begin(), atStart.end(), picture.Bits()));
  picture.SetPixel(5, 5, clWhite);
  picture.SetPixel(100, 30, clBlue);
  w.Form().pcCorvane->setCurrentWidget(w.Form().tsHistory);
  EXPECT_EQ(picture.Pixel(5, 5), clBlack);
  EXPECT_EQ(picture.Pixel(100, 30), clBlack);
  // The all-zero samples lie at y = 60; the newest (27 %) starts a line up at the right.
  EXPECT_EQ(picture.Pixel(100, 60), clYellow);
  EXPECT_EQ(picture.Pixel(248, 60), clYellow);
  EXPECT_EQ(picture.Pixel(248, 59), clYellow);
}

// A refresh that changes no figure paints nothing at all; a changed figure repaints
// the part of the window its control covers, and of a gauge only what moved.
TEST_F(LiveStatsTest, RefreshRepaintsOnlyWhatChanged) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  ShowAndSettle(w);
  {
    PaintLog log;
    RefreshWith(kHalfKiB);
    EXPECT_EQ(log.painted, std::set<std::string>{});
  }
  const QString hint = w.Tray().TrayIcon().Hint();
  {
    PaintLog log;
    RefreshWith(kOneKiBMore);
    EXPECT_EQ(w.Form().lbPhys->text(), "35329 Kb of 130048 Kb ");
    EXPECT_EQ(Application().Title, "35329 Kb Free (27%)");
    EXPECT_EQ(w.Tray().TrayIcon().Hint(), hint);
    EXPECT_EQ(log.region, QRegion(InWindow(w.Form().lbPhys)) + InWindow(w.Form().lbTotl));
    // The figures paint their ground themselves: the group box and tab beneath stay.
    EXPECT_EQ(log.painted, (std::set<std::string>{"lbPhys", "lbTotl"}));
  }
  {
    PaintLog log;
    RefreshWith(kOneKiBMore);
    EXPECT_EQ(log.painted, std::set<std::string>{});
  }
  {
    PaintLog log;
    RefreshWith(kMoreFree);
    EXPECT_EQ(w.Form().apPhys->Position(), 61);
    EXPECT_EQ(log.painted.count("apVirtual"), 0u);
    EXPECT_EQ(log.painted.count("lbVirt"), 0u);
    const QRegion gauges =
        log.region & (QRegion(InWindow(w.Form().apPhys)) + InWindow(w.Form().apTotal));
    EXPECT_FALSE(gauges.isEmpty());
    EXPECT_EQ(log.region - gauges, QRegion(InWindow(w.Form().lbPhys)) + InWindow(w.Form().lbTotl));
    // The physical gauge moved from 27 to 61: neither end of it changed.
    const QRegion phys = log.region & InWindow(w.Form().apPhys);
    EXPECT_FALSE(phys.contains(InWindow(w.Form().apPhys).topLeft())) << phys.boundingRect().x();
    EXPECT_FALSE(phys.contains(InWindow(w.Form().apPhys).bottomRight()));
  }
}

TEST_F(LiveStatsTest, FlatHistoryIsNotRepaintedANewPointIs) {
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  ShowAndSettle(w);
  w.Form().pcCorvane->setCurrentWidget(w.Form().tsHistory);
  // Refreshes at one figure until the first sample's step has left the graph.
  for (int i = 0; i < w.Form().imgHistory->width(); ++i) Refresh();
  Settle();
  {
    PaintLog log;
    RefreshWith(kHalfKiB);
    EXPECT_EQ(log.painted, std::set<std::string>{});
  }
  {
    PaintLog log;
    RefreshWith(kMoreFree);
    EXPECT_EQ(w.Form().lbLegend1->text(), "Free RAM (61%)");
    // The new point at the right end and the legend's text; nothing else.
    const QRegion graph = log.region & InWindow(w.Form().imgHistory);
    const QRect newest =
        InWindow(w.Form().imgHistory).adjusted(w.Form().imgHistory->width() - 2, 0, 0, 0);
    EXPECT_FALSE(graph.isEmpty());
    EXPECT_TRUE(QRegion(newest).contains(graph.boundingRect())) << graph.boundingRect().x();
    EXPECT_EQ(log.region - graph, QRegion(InWindow(w.Form().lbLegend1)));
  }
}

// The window on a screen of twice the density: the gauges and the history graph come
// in device pixels, the bar's edge and the curve exact on the device's grid.
TEST_F(LiveStatsTest, GaugesAndGraphAtTheScreensDensity) {
  const int ratio = qRound(ExpectedDevicePixelRatio());
  TfrmMainCorvane& w = StartWith(kHalfKiB, TfrmMainCorvane::Win32PlatformNT);
  ShowAndSettle(w);
  ASSERT_EQ(qRound(w.devicePixelRatioF()), ratio);

  // 27 % of the 255 inner columns is 69: the bar ends at column 69, the background
  // starts at column 70, in whole device pixels and unblended.
  const QImage gauge = w.Form().apPhys->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(gauge.size(), QSize(257, 13) * ratio);
  const TColor barEnd = w.Form().apPhys->GradientColor(clRed, clYellow, 70, 128);
  const TColor face = w.Form().apPhys->ColorToRGB(clBtnFace);
  for (int y = ratio; y < 12 * ratio; ++y) {
    EXPECT_EQ(FromQColor(gauge.pixelColor(70 * ratio - 1, y)), barEnd) << y;
    EXPECT_EQ(FromQColor(gauge.pixelColor(70 * ratio, y)), face) << y;
  }

  w.Form().pcCorvane->setCurrentWidget(w.Form().tsHistory);
  for (int i = 0; i < 3; ++i) Refresh();
  Settle();
  const QImage graph = w.Form().imgHistory->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(graph.size(), QSize(250, 70) * ratio);
  const TRasterCanvas& picture = w.Form().imgHistory->Picture;
  for (int y = 0; y < graph.height(); ++y)
    for (int x = 0; x < graph.width(); ++x)
      ASSERT_EQ(FromQColor(graph.pixelColor(x, y)), picture.Pixel(x, y)) << x << "," << y;
  // The old samples at 0 % lie on one row of device pixels.
  const int zero = 61 * ratio - 1;
  for (int x = 2 * ratio; x < 200 * ratio; ++x) {
    ASSERT_EQ(picture.Pixel(x, zero), clYellow) << x;
    for (int y = zero - ratio + 1; y < zero + ratio; ++y) {
      if (y == zero) continue;
      ASSERT_EQ(picture.Pixel(x, y), clBlack) << x << "," << y;
    }
  }
}

TEST(LiveStatsDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("LiveStatsTest.GaugesAndGraphAtTheScreensDensity", 2, output), 0)
      << output;
}

}  // namespace
