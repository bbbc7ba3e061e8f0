#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>

#include "MainWindowFixture.h"
#include "ui/frmConfirmU.h"

namespace {

// The window's own shutdown and reboot commands, from both menus: the question comes
// up while the window does not stay on top, OK asks the system once, Cancel asks
// nothing, a refusal is told; the window stays on top again afterwards.
TEST_F(MainWindowTest, PowerCommandsAskFirstAndKeepTheWindowOnTopAfterwards) {
  const struct {
    const char* name;
    QAction* TfrmMainCorvane::*item;
    int answer;
    bool refuse;
    std::vector<std::string> calls;
    std::vector<QString> dialogs;
  } cases[] = {
      {"shutdown OK", &TfrmMainCorvane::mniShutdown, TfrmConfirm::mrOk, false,
       {"privilege on", "poweroff", "privilege off"}, {"TfrmConfirm"}},
      {"tray shutdown OK", &TfrmMainCorvane::mniShutdownTray, TfrmConfirm::mrOk, false,
       {"privilege on", "poweroff", "privilege off"}, {"TfrmConfirm"}},
      {"reboot OK", &TfrmMainCorvane::mniReboot, TfrmConfirm::mrOk, false,
       {"privilege on", "reboot", "privilege off"}, {"TfrmConfirm"}},
      {"tray reboot Cancel", &TfrmMainCorvane::mniRebootTray, TfrmConfirm::mrCancel, false, {},
       {"TfrmConfirm"}},
      {"shutdown refused", &TfrmMainCorvane::mniShutdown, TfrmConfirm::mrOk, true,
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
    outside.modal.answer = [&](QDialog&) {
      onTopWhileOpen.push_back(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      return c.answer;
    };
    (w.*c.item)->trigger();
    EXPECT_EQ(outside.power.calls, c.calls);
    ASSERT_EQ(outside.modal.shown.size(), c.dialogs.size());
    for (std::size_t i = 0; i < c.dialogs.size(); ++i)
      EXPECT_EQ(outside.modal.shown[i].type, c.dialogs[i]);
    if (c.refuse) {
      EXPECT_TRUE(outside.modal.shown.back().labels.contains("An application refused to terminate"));
    }
    EXPECT_EQ(onTopWhileOpen, std::vector<bool>(c.dialogs.size(), false));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(boxes.empty());
    End();
  }
}

}  // namespace
