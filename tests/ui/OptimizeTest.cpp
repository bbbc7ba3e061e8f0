#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStatusTipEvent>
#include <QTextDocument>
#include <utility>

#include "MainWindowFixture.h"
#include "engine/BalloonU.h"
#include "engine/CorvaneU.h"
#include "platform/ProfileFile.h"
#include "platform/qt/CoolTrayIcon.h"
#include "ui/FramedGroupBox.h"
#include "ui/WholeWordsLabel.h"

namespace {

class OptimizeTest : public MainWindowTest {
 protected:
  // A window on totalMb of RAM with freeMb free, its Free Up panel set from settings.
  TfrmMainCorvane& StartOn(std::uint64_t totalMb, std::uint64_t freeMb, const char* settings = "") {
    world.memory.readings = {{totalMb * MiB, freeMb * MiB, 256 * MiB, 128 * MiB}};
    WriteFileBytes(IniPath(), settings);
    return Start();
  }
  void SetFree(std::uint64_t totalMb, std::uint64_t freeMb) {
    world.memory.readings = {{totalMb * MiB, freeMb * MiB, 256 * MiB, 128 * MiB}};
  }
  ManualTimer& Monitor() { return dynamic_cast<ManualTimer&>(window->Optimization()->OptimTimer()); }
  ManualTimer& HideTimer() { return dynamic_cast<ManualTimer&>(*window->tmrHide); }
  // Grows the balloon tick by tick until its pass ends.
  void RunPass() {
    for (int ticks = 0; Balloon().Busy && ticks < 10000; ++ticks) ASSERT_TRUE(TickTimerOf(*Engine()).Fire());
    ASSERT_FALSE(Balloon().Busy);
  }
  std::uint64_t TargetMb() const { return Balloon().Target / MiB; }
  QString Status() const { return window->Form().sbAppHintsPanel0->text(); }
  // The status bar's tooltip as it reads: rich text is shown as what it renders to.
  QString ToolTipText() const {
    const QString tip = window->Form().sbAppHintsPanel0->toolTip();
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument shown;
    shown.setHtml(tip);
    return shown.toPlainText();
  }
  bool Idle() const {
    return window->Form().bitOptimize->isEnabled() && window->Form().mniOptimize->isEnabled() &&
           window->Form().mniOptimizeExit->isEnabled() && window->Form().mniOptimizeTray->isEnabled() &&
           window->Form().mniOptimizeExitTray->isEnabled() && !window->Form().btCancel->isEnabled() &&
           window->tmrRefresh->Enabled() && !window->Optimization()->OptimTimer().Enabled() &&
           window->Form().bitOptimize->text() == "Optimize" && QApplication::overrideCursor() == nullptr;
  }
  bool Running() const {
    return !window->Form().bitOptimize->isEnabled() && !window->Form().mniOptimize->isEnabled() &&
           !window->Form().mniOptimizeExit->isEnabled() && !window->Form().mniOptimizeTray->isEnabled() &&
           !window->Form().mniOptimizeExitTray->isEnabled() && window->Form().btCancel->isEnabled() &&
           !window->tmrRefresh->Enabled() && window->Optimization()->OptimTimer().Enabled() &&
           window->Form().bitOptimize->text() == "Optimizing..." &&
           QApplication::overrideCursor() != nullptr &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  }
};

// Force: each further pass aims 5 % of physical memory higher, while free memory stays
// below the target of the pass before; the status counts the passes.
TEST_F(OptimizeTest, ForcedPassesRaiseTheTargetWhileMemoryStaysShort) {
  const struct {
    std::uint64_t totalMb;
    std::vector<std::uint64_t> targets;
  } cases[] = {{127, {114, 120, 126}}, {250, {225, 237, 249}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.totalMb);
    TfrmMainCorvane& w = StartOn(c.totalMb, 30, "[optimization]\nForce=Yes\nTo_Free=90\n");
    w.Form().bitOptimize->click();
    EXPECT_TRUE(Running());
    EXPECT_EQ(Status(), "Optimizing: Pass 1 of 3...");
    for (std::size_t pass = 0; pass < c.targets.size(); ++pass) {
      EXPECT_EQ(TargetMb(), c.targets[pass]);
      EXPECT_TRUE(Monitor().Fire());  // busy: nothing happens
      EXPECT_TRUE(Running());
      RunPass();
      ASSERT_TRUE(Monitor().Fire());
      if (pass + 1 < c.targets.size()) {
        EXPECT_EQ(Status(), QStringLiteral("Optimizing: Pass %1 of 3...").arg(pass + 2));
      }
    }
    EXPECT_EQ(Status(), "Optimization completed in 0 seconds. Freed 0 Kb.");
    EXPECT_TRUE(Idle());
    End();
  }
}

TEST_F(OptimizeTest, MaximumIsOnePassTowardTwiceTheMemory) {
  TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nMaximum=Yes\nForce=No\n");
  w.Form().mniOptimize->trigger();
  EXPECT_EQ(Status(), "Optimizing: Pass 1 of 1...");
  EXPECT_EQ(Balloon().Target, 2 * 127 * MiB);
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_EQ(Status(), "Optimization completed in 0 seconds. Freed 0 Kb.");
  EXPECT_TRUE(Idle());
}

TEST_F(OptimizeTest, ReachingTheTargetEndsAForcedOptimizationAfterOnePass) {
  TfrmMainCorvane& w = StartOn(127, 30);
  w.Form().bitOptimize->click();
  EXPECT_EQ(Status(), "Optimizing: Pass 1 of 3...");
  RunPass();
  SetFree(127, 114);
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_TRUE(Idle());
  // 30 MiB free before, 114 after; the swap and the cache as they were.
  EXPECT_EQ(Status(), "Optimization completed in 0 seconds. Freed 86016 Kb.");
  EXPECT_EQ(ToolTipText(),
            "Freed 86016 Kb of physical memory (free 30720 Kb before, 116736 Kb after); 0 Kb moved "
            "to swap, 0 Kb of cache dropped. It ended because the target was reached.");
  // The tray's hint carries it from the next refresh, in MiB and as much as has room.
  ASSERT_TRUE(RefreshTimer().Fire());
  EXPECT_EQ(w.Tray().TrayIcon().Hint(), "Phys: 114Mb of 127Mb \r\nPage: 128Mb of 256Mb \r\nFreed 84 Mb");
}

// The account names the programs that gave up memory, after the scans before and after
// the run, which the window waits for without blocking; other users' names read as
// they are, never as markup or entities, and never with their controls.
TEST_F(OptimizeTest, TheAccountShowsTheNamesOfWhoGaveUpAsText) {
  FakeProcessScanner scanner;
  world.processScanner = &scanner;
  TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\n");
  const auto process = [](int pid, const char* program, std::uint64_t residentMb) {
    ProcessMemory p;
    p.Pid = pid;
    p.Program = program;
    p.Resident = p.Size = residentMb * MiB;
    return p;
  };
  w.Form().bitOptimize->click();
  EXPECT_EQ(Status(), "Optimizing: Pass 1 of 1...");
  EXPECT_FALSE(Balloon().Busy);
  ASSERT_TRUE(scanner.Answer({process(1, "<h1>BIG", 40), process(2, "&lt;x&gt;", 30), process(3, "a\xE2\x80\xAE\x1b[2Jb", 20)}));
  EXPECT_TRUE(Running());
  RunPass();
  SetFree(127, 114);
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_FALSE(Idle());
  ASSERT_TRUE(scanner.Answer({process(1, "<h1>BIG", 10), process(2, "&lt;x&gt;", 10), process(3, "a\xE2\x80\xAE\x1b[2Jb", 5)}));
  EXPECT_TRUE(Idle());
  EXPECT_EQ(ToolTipText(),
            "Freed 86016 Kb of physical memory (free 30720 Kb before, 116736 Kb after); 0 Kb moved "
            "to swap, 0 Kb of cache dropped. It ended because the target was reached. Gave up the most: "
            "<h1>BIG 30720 Kb, &lt;x&gt; 20480 Kb, a??[2Jb 15360 Kb.");
  End();
}

TEST_F(OptimizeTest, CancelAndEscStopTheFirstOfThreePasses) {
  const std::pair<const char*, std::function<void(TfrmMainCorvane&)>> stops[] = {
      {"Cancel", [](TfrmMainCorvane& w) { w.Form().btCancel->click(); }},
      {"Esc",
       [](TfrmMainCorvane& w) {
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
         QApplication::sendEvent(&w, &esc);
       }},
  };
  for (const auto& [name, stop] : stops) {
    SCOPED_TRACE(name);
    TfrmMainCorvane& w = StartOn(127, 30);
    w.Form().bitOptimize->click();
    ASSERT_TRUE(TickTimerOf(*Engine()).Fire());
    ASSERT_TRUE(Balloon().Busy);
    stop(w);
    ASSERT_TRUE(TickTimerOf(*Engine()).Fire());
    EXPECT_FALSE(Balloon().Busy);
    EXPECT_TRUE(Balloon().Aborted);
    ASSERT_TRUE(Monitor().Fire());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Status(), "Optimization cancelled after 0 seconds. Freed 0 Kb.");
    End();
  }
}

TEST_F(OptimizeTest, CompletionTellsTheWholeSeconds) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {999, "Optimization completed in 0 seconds. Freed 0 Kb."},
      {1000, "Optimization completed in 1 second. Freed 0 Kb."},
      {1999, "Optimization completed in 1 second. Freed 0 Kb."},
      {2000, "Optimization completed in 2 seconds. Freed 0 Kb."},
      {3'661'500, "Optimization completed in 3661 seconds. Freed 0 Kb."},     // over an hour
      {90'000'000, "Optimization completed in 90000 seconds. Freed 0 Kb."},   // over a day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\n");
    w.Form().bitOptimize->click();
    RunPass();
    outside.clock.nowMs += c.ms;
    ASSERT_TRUE(Monitor().Fire());
    EXPECT_EQ(Status(), c.text);
    End();
  }
}

// A pass the safety reserve refuses before it takes any memory did nothing, and says
// so; a pass that took some memory before the refusal still reports its time.
TEST_F(OptimizeTest, APassRefusedAtItsFirstStepIsNotReportedAsDone) {
  const QString tooLow = "Not optimized: memory is too low to optimize safely.";
  const QString tooLowNoSwap =
      "Not optimized: memory is too low to optimize safely (with no swap, only caches can be "
      "freed).";
  const struct {
    const char* name;
    std::uint64_t failAt;
    std::uint64_t swapMb;
    const char* settings;
    QString text;
  } cases[] = {
      {"refused at once", 1, 256, "[optimization]\nForce=No\n", tooLow},
      {"refused at once, no swap", 1, 0, "[optimization]\nForce=No\n", tooLowNoSwap},
      {"three forced passes all refused", 1, 256, "[optimization]\nForce=Yes\nTo_Free=90\n",
       tooLow},
      {"refused after the first step", 5 * MiB, 256, "[optimization]\nForce=No\n",
       "Optimization stopped at the safety reserve after 0 seconds. Freed 0 Kb."},
      {"refused after the first step, no swap", 5 * MiB, 0, "[optimization]\nForce=No\n",
       "Optimization stopped at the safety reserve after 0 seconds. Freed 0 Kb."},
      {"Maximum, refused after the first step", 5 * MiB, 256,
       "[optimization]\nMaximum=Yes\nForce=No\n",
       "Optimization completed in 0 seconds. Freed 0 Kb."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.bufferFailAt = c.failAt;
    world.memory.readings = {{127 * MiB, 30 * MiB, c.swapMb * MiB, c.swapMb / 2 * MiB}};
    WriteFileBytes(IniPath(), c.settings);
    TfrmMainCorvane& w = Start();
    w.Form().bitOptimize->click();
    for (int pass = 0; pass < 3 && !Idle(); ++pass) {
      RunPass();
      ASSERT_TRUE(Monitor().Fire());
    }
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Status(), c.text);
    End();
  }
  // The next optimization that can grow reports its time again.
  world.bufferFailAt = UINT64_MAX;
  TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\n");
  world.buffer->failAt = 1;
  w.Form().bitOptimize->click();
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_EQ(Status(), tooLow);
  world.buffer->failAt = UINT64_MAX;
  w.Form().bitOptimize->click();
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_EQ(Status(), "Optimization completed in 0 seconds. Freed 0 Kb.");
  // And one refused at once after one that took memory is too low again, with no figure
  // of the run before left standing.
  world.buffer->failAt = 1;
  w.Form().bitOptimize->click();
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_EQ(Status(), tooLow);
  EXPECT_FALSE(w.Form().lbFreed->isVisibleTo(&w));
}

// The status bar's panel has room for the start of the completion message only: it
// shows the message in whole words, and the Free Up frame's top line, empty after a
// pass, shows what was freed whole, in the window's unit, until the next one starts.
TEST_F(OptimizeTest, WhatWasFreedShowsWholeAndNoWordIsCut) {
  const struct {
    const char* settings;
    const char* freed;
  } cases[] = {
      {"[optimization]\nForce=No\n", "Freed 86016 Kb"},
      {"[general]\nKilobytes=No\n[optimization]\nForce=No\n", "Freed 84 Mb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freed);
    TfrmMainCorvane& w = StartOn(127, 30, c.settings);
    w.show();
    const QLabel& freed = *w.Form().lbFreed;
    EXPECT_FALSE(freed.isVisibleTo(&w));
    w.Form().bitOptimize->click();
    RunPass();
    SetFree(127, 114);
    ASSERT_TRUE(Monitor().Fire());

    const QString shown = w.Form().sbAppHintsPanel0->Shown();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(Status().startsWith(shown.chopped(1) + ' ')) << shown.toStdString();

    FramedGroupBox& box = *w.Form().gbFreeUp;
    ASSERT_TRUE(freed.isVisibleTo(&w));
    EXPECT_EQ(freed.text(), c.freed);
    EXPECT_GE(freed.width(), freed.fontMetrics().horizontalAdvance(freed.text()));
    EXPECT_EQ(freed.y(), 0);
    EXPECT_EQ(freed.geometry().right(), box.width() - 9) << "as far from the right end as the caption from the left";
    EXPECT_GT(freed.x(), 8 + box.fontMetrics().horizontalAdvance(box.title()) + 2) << "clear of the caption";
    // The top line is broken behind it, as behind the caption.
    const QImage picture = box.grab().toImage();
    const int ratio = qRound(box.devicePixelRatioF());
    const int line = box.fontMetrics().height() / 2 * ratio;
    const QColor ground = box.palette().color(QPalette::Window);
    EXPECT_NE(picture.pixelColor((freed.x() - 2) * ratio, line), ground);
    EXPECT_EQ(picture.pixelColor(freed.x() * ratio, line), ground);

    w.Form().bitOptimize->click();
    EXPECT_FALSE(freed.isVisibleTo(&w)) << "gone as the next optimization starts";
    RunPass();
    ASSERT_TRUE(Monitor().Fire());
    End();
  }
}

TEST_F(OptimizeTest, OptimizeAndExitWritesTheSettingsAndEnds) {
  TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\nTo_Free=42\n");
  w.Form().mniOptimizeExit->trigger();
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_EQ(Status(), "Optimization completed in 0 seconds. Freed 0 Kb.");
  EXPECT_EQ(Engine(), nullptr);  // the end has run
  const TProfileFile written(IniPath());
  EXPECT_EQ(written.ReadString("optimization", "To_Free", ""), "42");
  EXPECT_EQ(written.ReadString("optimization", "Force", ""), "No");
  EXPECT_TRUE(boxes.empty());
}

// File > Exit chosen during a pass runs inside the balloon's growth step: the pass
// stops, and the end (with the settings) follows once it is over.
TEST_F(OptimizeTest, ExitDuringAPassStopsItAndEndsAfterwards) {
  TfrmMainCorvane& w = StartOn(127, 30);
  w.Form().bitOptimize->click();
  bool chosen = false;
  world.pump.hook = [&] {
    if (!std::exchange(chosen, true)) w.Form().mniExit->trigger();
  };
  RunPass();
  EXPECT_TRUE(Balloon().Aborted);
  EXPECT_NE(Engine(), nullptr);
  EXPECT_EQ(ReadFileBytes(IniPath()), "");  // not written yet
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_EQ(Engine(), nullptr);
  const TProfileFile written(IniPath());
  EXPECT_EQ(written.ReadString("optimization", "Force", ""), "Yes");
}

TEST_F(OptimizeTest, TrayOptimizeWhileMinimizedRestoresAndMinimizesAgain) {
  TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\n");
  w.show();
  w.Form().mniMinimize->trigger();
  ASSERT_TRUE(w.Tray().IsMinimized());
  w.Form().mniOptimizeTray->trigger();
  EXPECT_FALSE(w.Tray().IsMinimized());
  EXPECT_FALSE(w.isMinimized());
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_TRUE(w.Tray().IsMinimized());
  EXPECT_TRUE(w.isMinimized());
  EXPECT_FALSE(w.Optimization()->MinimizeAfter());

  // Shown: nothing is minimized afterwards.
  w.Form().mniRestore->trigger();
  ASSERT_FALSE(w.Tray().IsMinimized());
  w.Form().mniOptimizeTray->trigger();
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  EXPECT_FALSE(w.Tray().IsMinimized());
}

// Optimize and Exit from the tray shows a minimized window for the pass, on the taskbar
// or in the tray, and ends the program with it shown: nothing is minimized again.
TEST_F(OptimizeTest, TrayOptimizeAndExitWhileMinimizedRestoresTheWindowForThePass) {
  for (const bool inTray : {false, true}) {
    SCOPED_TRACE(inTray ? "in the tray" : "on the taskbar");
    TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\n");
    w.show();
    w.Form().mniMinimize->trigger();
    if (inTray) {
      // Withdrawn as the tray icon does it, then reported no longer minimized.
      w.hide();
      w.setWindowState(w.windowState() & ~Qt::WindowMinimized);
    }
    ASSERT_TRUE(w.Tray().IsMinimized());
    w.Form().mniOptimizeExitTray->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(w.Tray().IsMinimized());
    EXPECT_TRUE(w.Form().mniMinimize->isEnabled());
    EXPECT_FALSE(w.Form().mniRestore->isEnabled());
    EXPECT_TRUE(Running());
    EXPECT_TRUE(w.Optimization()->ExitAfter());
    EXPECT_FALSE(w.Optimization()->MinimizeAfter());
    RunPass();
    ASSERT_TRUE(Monitor().Fire());
    EXPECT_EQ(Engine(), nullptr) << "the program ends after the pass";
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(w.Tray().IsMinimized());
    End();
  }
}

TEST_F(OptimizeTest, ClipboardIsEmptiedFirstOrNothingStarts) {
  TfrmMainCorvane& w = StartOn(127, 30, "[general]\nClearClip=Yes\n");
  outside.clipboard.text = "secret";
  outside.clipboard.failing = true;
  w.Form().mniOptimizeExit->trigger();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, "Cannot open clipboard.");
  EXPECT_TRUE(Idle());
  EXPECT_FALSE(Balloon().Busy);
  EXPECT_FALSE(w.Optimization()->ExitAfter());
  EXPECT_NE(Engine(), nullptr);
  EXPECT_EQ(outside.clipboard.text, "secret");

  outside.clipboard.failing = false;
  w.Form().bitOptimize->click();
  EXPECT_EQ(outside.clipboard.text, "");
  EXPECT_TRUE(Balloon().Busy);
}

// Checking either box clears the other; only the labels grey; the menu item follows Force.
TEST_F(OptimizeTest, MaximumAndForceInterlock) {
  enum Click { Maximum, Force, ForceMenu };
  const struct {
    const char* name;
    std::vector<Click> clicks;
    bool maximum, force, toFreeLabel, forceLabel, maximumLabel;
  } cases[] = {
      {"start", {}, false, true, true, true, false},
      {"Maximum", {Maximum}, true, false, false, false, true},
      {"Maximum then Force", {Maximum, Force}, false, true, true, true, false},
      {"Force off", {Force}, false, false, true, true, true},
      {"Force off and on", {Force, Force}, false, true, true, true, false},
      {"menu Force off", {ForceMenu}, false, false, true, true, true},
      {"Maximum then menu Force", {Maximum, ForceMenu}, false, true, true, true, false},
      {"Maximum twice", {Maximum, Maximum}, false, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmMainCorvane& w = StartOn(127, 30);
    for (Click click : c.clicks) {
      if (click == Maximum) w.Form().cbMaximum->click();
      if (click == Force) w.Form().cbForce->click();
      if (click == ForceMenu) w.Form().mniForce->trigger();
    }
    EXPECT_EQ(w.Form().cbMaximum->isChecked(), c.maximum);
    EXPECT_EQ(w.Form().cbForce->isChecked(), c.force);
    EXPECT_EQ(w.Form().mniForce->isChecked(), c.force);
    EXPECT_EQ(w.Form().lbToFree->isEnabled(), c.toFreeLabel);
    EXPECT_EQ(w.Form().lbForce->isEnabled(), c.forceLabel);
    EXPECT_EQ(w.Form().lbMaximum->isEnabled(), c.maximumLabel);
    EXPECT_TRUE(w.Form().tbToFree->isEnabled());
    End();
  }
}

TEST_F(OptimizeTest, SliderShowsItsPercentAndFraction) {
  TfrmMainCorvane& w = StartOn(127, 30);
  w.Form().tbToFree->setValue(1);
  EXPECT_EQ(w.Form().lbToFree->text(), "1%");
  EXPECT_DOUBLE_EQ(w.ToFreeFraction, 0.01);
}

// After a start the first hint change begins a 4 s pause; only hints after it reach
// the status bar again.
TEST_F(OptimizeTest, OptimizationMessagesOutlastTheFirstHintChange) {
  TfrmMainCorvane& w = StartOn(127, 30, "[optimization]\nForce=No\n");
  const auto hover = [&w](const char* tip) {
    QStatusTipEvent event{QString::fromLatin1(tip)};
    QApplication::sendEvent(&w, &event);
  };
  hover("Start optimization");
  EXPECT_EQ(Status(), "Start optimization");
  w.Form().bitOptimize->click();
  hover("Exit Corvane");
  EXPECT_EQ(Status(), "Optimizing: Pass 1 of 1...");
  EXPECT_TRUE(HideTimer().Enabled());
  const int starts = HideTimer().starts;
  hover("Clear Clipboard");  // the pause is not restarted
  EXPECT_EQ(HideTimer().starts, starts);
  RunPass();
  ASSERT_TRUE(Monitor().Fire());
  hover("Toggle forced optimization");
  EXPECT_EQ(Status(), "Optimization completed in 0 seconds. Freed 0 Kb.");
  ASSERT_TRUE(HideTimer().Fire());
  EXPECT_FALSE(HideTimer().Enabled());
  hover("Toggle forced optimization");
  EXPECT_EQ(Status(), "Toggle forced optimization");
}

}  // namespace
