#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

#include "platform/qt/ProgressBarAdapter.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTimer.h"
#include "support/Fakes.h"

namespace {

TEST(Timer, SettingEnabledToItsValueDoesNothing) {
  ManualTimer timer;
  timer.SetEnabled(false);
  EXPECT_EQ(timer.stops, 0);
  timer.SetEnabled(true);
  timer.SetEnabled(true);  // must not restart the running interval
  EXPECT_EQ(timer.starts, 1);
  timer.SetEnabled(false);
  timer.SetEnabled(false);
  EXPECT_EQ(timer.stops, 1);
}

TEST(Timer, ChangingTheIntervalRestartsOnlyARunningTimer) {
  ManualTimer timer;
  timer.SetInterval(250);
  EXPECT_EQ(timer.starts, 0);
  timer.SetEnabled(true);
  timer.SetInterval(500);
  EXPECT_EQ(timer.starts, 2);
  EXPECT_EQ(timer.stops, 1);
  timer.SetInterval(500);
  EXPECT_EQ(timer.starts, 2);
}

// The real timer fires from the event loop while enabled and never after.
TEST(QtTimer, FiresThroughTheEventLoopUntilDisabled) {
  QtTimer timer;
  timer.SetInterval(5);
  int fired = 0;
  QEventLoop loop;
  timer.OnTimer = [&] {
    if (++fired == 3) {
      timer.SetEnabled(false);
      loop.quit();
    }
  };
  timer.SetEnabled(true);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a bound, not a measurement
  loop.exec();
  EXPECT_EQ(fired, 3);
  QtMessagePump pump;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30) pump.ProcessMessages();
  EXPECT_EQ(fired, 3);
}

TEST(ProgressBarAdapter, MinAndMaxMoveIndependently) {
  QProgressBar bar;
  bar.setRange(0, 100);
  ProgressBarAdapter view(bar);
  view.SetMax(4096);  // past the old range
  view.SetMin(0);
  view.SetPosition(2048);
  EXPECT_EQ(bar.value(), 2048);
  view.SetMin(10);
  view.SetMax(5);  // a maximum below the minimum pulls the minimum down with it
  EXPECT_EQ(bar.maximum(), 5);
  EXPECT_LE(bar.minimum(), bar.maximum());
}

}  // namespace
