#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>

#include "MainWindowFixture.h"
#include "ui/frmConfirmU.h"

namespace {

const QString kRefusedPolicy =
    QStringLiteral("An application refused to terminate\nNot allowed by the system's policy.");

// Whether each of the four shutdown and reboot items is offered.
std::vector<bool> PowerItems(const TfrmMainCorvane& w) {
  return {w.Form().mniShutdown->isEnabled(), w.Form().mniReboot->isEnabled(),
          w.Form().mniShutdownTray->isEnabled(), w.Form().mniRebootTray->isEnabled()};
}
const std::vector<bool> kOffered(4, true), kWithdrawn(4, false);

// The window's own shutdown and reboot commands, from both menus: the question comes
// up while the window does not stay on top, OK asks the system once, Cancel asks
// nothing, a refusal is told; the window stays on top again afterwards.
TEST_F(MainWindowTest, PowerCommandsAskFirstAndKeepTheWindowOnTopAfterwards) {
  const struct {
    const char* name;
    QAction* Ui::TfrmMainCorvane::*item;
    int answer;
    bool refuse;
    std::vector<std::string> calls;
    std::vector<QString> dialogs;
  } cases[] = {
      {"shutdown OK", &Ui::TfrmMainCorvane::mniShutdown, TfrmConfirm::mrOk, false,
       {"privilege on", "poweroff", "privilege off"}, {"TfrmConfirm"}},
      {"tray shutdown OK", &Ui::TfrmMainCorvane::mniShutdownTray, TfrmConfirm::mrOk, false,
       {"privilege on", "poweroff", "privilege off"}, {"TfrmConfirm"}},
      {"reboot OK", &Ui::TfrmMainCorvane::mniReboot, TfrmConfirm::mrOk, false,
       {"privilege on", "reboot", "privilege off"}, {"TfrmConfirm"}},
      {"tray reboot Cancel", &Ui::TfrmMainCorvane::mniRebootTray, TfrmConfirm::mrCancel, false, {},
       {"TfrmConfirm"}},
      {"shutdown refused", &Ui::TfrmMainCorvane::mniShutdown, TfrmConfirm::mrOk, true,
       {"privilege on", "poweroff", "privilege off"}, {"TfrmConfirm", "QMessageBox"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outside = {};
    TfrmMainCorvane& w = Start();
    w.show();
    ASSERT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    std::vector<bool> onTopWhileOpen;
    outside.power.refuseRequest = c.refuse;
    outside.power.refusal = PowerRefusal::NotAllowed;
    outside.modal.answer = [&](QDialog&) {
      onTopWhileOpen.push_back(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      return c.answer;
    };
    (w.Form().*c.item)->trigger();
    EXPECT_EQ(outside.power.calls, c.calls);
    ASSERT_EQ(outside.modal.shown.size(), c.dialogs.size());
    for (std::size_t i = 0; i < c.dialogs.size(); ++i)
      EXPECT_EQ(outside.modal.shown[i].type, c.dialogs[i]);
    if (c.refuse) {
      EXPECT_TRUE(outside.modal.shown.back().labels.contains(kRefusedPolicy));
    }
    EXPECT_EQ(onTopWhileOpen, std::vector<bool>(c.dialogs.size(), false));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(PowerItems(w), kOffered);
    EXPECT_TRUE(boxes.empty());
    End();
  }
}

// The system takes its time (polkit asking for a password): the window runs on, its
// refresh timer included, and offers no second request; the answer is dealt with when
// it comes, the user's own Always on Top choice meanwhile kept, and an answer after
// the window has ended finds nothing to call back.
TEST_F(MainWindowTest, PowerRequestWaitsWithoutHoldingTheWindow) {
  const struct {
    const char* name;
    bool offTopMeanwhile;
    bool endMeanwhile;
  } cases[] = {
      {"answered", false, false},
      {"Always on Top turned off meanwhile", true, false},
      {"window ended meanwhile", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outside = {};
    outside.power.answerLater = true;
    outside.modal.result = TfrmConfirm::mrOk;
    TfrmMainCorvane& w = Start();
    w.show();

    w.Form().mniShutdown->trigger();
    EXPECT_EQ(outside.power.calls, (std::vector<std::string>{"privilege on", "poweroff"}));
    EXPECT_EQ(PowerItems(w), kWithdrawn);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(RefreshTimer().Fire());
    w.Form().mniRebootTray->trigger();
    EXPECT_EQ(outside.modal.shown.size(), 1u);
    EXPECT_EQ(outside.power.calls.size(), 2u);
    if (c.offTopMeanwhile) w.Form().mniOnTop->trigger();
    if (c.endMeanwhile) End();

    ASSERT_TRUE(outside.power.Answer(PowerRefusal::NotAllowed));
    EXPECT_EQ(outside.power.calls,
              (std::vector<std::string>{"privilege on", "poweroff", "privilege off"}));
    if (c.endMeanwhile) {
      EXPECT_EQ(outside.modal.shown.size(), 1u);
      continue;
    }
    ASSERT_EQ(outside.modal.shown.size(), 2u);
    EXPECT_TRUE(outside.modal.shown[1].labels.contains(kRefusedPolicy));
    EXPECT_EQ(PowerItems(w), kOffered);
    EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint), !c.offTopMeanwhile);
    EXPECT_EQ(w.Form().mniOnTop->isChecked(), !c.offTopMeanwhile);
    EXPECT_TRUE(boxes.empty());
    End();
  }
}

}  // namespace
