#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "app/frmComOptU.h"
#include "support/Fakes.h"
#include "support/WindowFakes.h"
#include "ui/AppIcon.h"

namespace {

// The command-line window on 255 MiB of RAM with fake timers: the first timer it
// makes is its monitor, the second the balloon's.
class ComOptWindowTest : public ::testing::Test {
 protected:
  void Make(const std::string& percent, const std::string& sw) {
    form = std::make_unique<TfrmComOpt>(world.Services(), clock, percent, sw);
  }
  ManualTimer& mon() { return *world.timers.created.at(0); }
  ManualTimer& tick() { return *world.timers.created.at(1); }
  void FinishPass() {
    while (form->Engine() != nullptr && form->Engine()->Balloon().Busy) ASSERT_TRUE(tick().Fire());
  }

  FakeEngineWorld world{};
  FakeClock clock;
  std::unique_ptr<TfrmComOpt> form;

  void SetUp() override { world.memory.readings = {{255 * MiB, 100 * MiB, 0, 0}}; }
  void TearDown() override { form.reset(); }
};

TEST_F(ComOptWindowTest, TheWindowAsDesigned) {
  Make("", "");
  EXPECT_EQ(form->windowTitle(), "Corvane - [Command Line Mode]");
  EXPECT_EQ(form->size(), QSize(195, 10));
  EXPECT_EQ(form->pbComOpt->geometry(), QRect(0, 0, 195, 10));
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(form->pbComOpt->minimum(), 0);
  EXPECT_EQ(form->pbComOpt->maximum(), 100);
  // The program's own icon in the title bar and the task list, not the toolkit's.
  ASSERT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->windowIcon().pixmap(32, 32).toImage(), CorvaneIcon().pixmap(32, 32).toImage());
}

TEST_F(ComOptWindowTest, MaximalRunIsOnePassThenTheWindowCloses) {
  Make("", "/F");
  form->FormActivate();
  EXPECT_EQ(form->Run()->TargetMb(), 0);
  EXPECT_EQ(form->Run()->PassesLeft(), 1);
  EXPECT_EQ(mon().Interval(), 100);
  EXPECT_TRUE(mon().Enabled());
  EXPECT_EQ(form->Engine()->Balloon().Target, 510 * MiB);
  EXPECT_TRUE(mon().Fire());  // busy: nothing happens
  EXPECT_TRUE(mon().Enabled());
  FinishPass();
  mon().Fire();
  EXPECT_EQ(form->Engine(), nullptr);
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(ComOptWindowTest, ForcedRunRepeatsWhileFreeMemoryStaysBelowTheTarget) {
  Make("50", "/F");
  form->FormActivate();
  EXPECT_EQ(form->Run()->TargetMb(), 128);
  EXPECT_EQ(form->Run()->PassesLeft(), 3);
  int passes = 1;
  for (;;) {
    FinishPass();
    mon().Fire();
    if (form->Engine() == nullptr) break;
    ++passes;
    EXPECT_EQ(form->Engine()->Balloon().Target, 128 * MiB);  // the same target every pass
    EXPECT_EQ(form->pbComOpt->value(), 0);
  }
  EXPECT_EQ(passes, 3);  // 100 MiB free never reaches 128
}

TEST_F(ComOptWindowTest, ForcedRunStopsOnceTheTargetIsFree) {
  world.memory.readings = {{255 * MiB, 100 * MiB, 0, 0}, {255 * MiB, 100 * MiB, 0, 0},
                           {255 * MiB, 128 * MiB, 0, 0}};
  Make("50", "/F");
  form->FormActivate();  // reads: first snapshot, pass start
  FinishPass();
  mon().Fire();  // sees 128 MiB free
  EXPECT_EQ(form->Engine(), nullptr);
}

TEST_F(ComOptWindowTest, EscEndsTheRunWithTheCurrentPass) {
  Make("50", "/F");
  form->FormActivate();
  tick().Fire();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  QCoreApplication::sendEvent(form.get(), &esc);
  EXPECT_TRUE(form->Engine()->Balloon().Aborted);
  tick().Fire();  // grows once more and ends
  EXPECT_FALSE(form->Engine()->Balloon().Busy);
  mon().Fire();
  EXPECT_EQ(form->Engine(), nullptr);  // no second pass after Esc
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(ComOptWindowTest, OtherKeysAndALaterActivationStartNothing) {
  Make("50", "");
  form->FormActivate();
  form->FormKeyPress('q');
  EXPECT_FALSE(form->Engine()->Balloon().Aborted);
  const TCorvane* first = form->Engine();
  form->FormActivate();
  EXPECT_EQ(form->Engine(), first);
  EXPECT_EQ(world.timers.created.size(), 2u);  // no second monitor or balloon
}

TEST_F(ComOptWindowTest, ClosingTheWindowMidRunStopsLikeEsc) {
  Make("50", "");
  form->FormActivate();
  form->close();
  EXPECT_TRUE(form->Engine()->Balloon().Aborted);
  EXPECT_TRUE(form->Engine()->Balloon().Busy);  // the pass still ends in its own tick
}

}  // namespace
