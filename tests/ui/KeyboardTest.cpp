/*
 * Drives the main window, its tray menu and the help viewer with simulated keys and checks what
 * each sequence leads to. Most tests are tables whose rows pair keys with a check. For each row of
 * the main window a new window starts with default settings, the keys run in order, and the check
 * reads both the window and the fake outside world, which records clipboard, power, link and help
 * requests. Keys are sent to the native window instead of straight to a control, so a row also
 * fails when focus or a shortcut leads elsewhere.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "MainWindowFixture.h"
#include "controls/ALProgressBar.h"
#include "engine/CorvaneU.h"
#include "platform/HelpFile.h"
#include "platform/qt/HelpViewerWindow.h"
#include "support/TempFiles.h"
#include "support/UserInput.h"
#include "ui/AboutText.h"
#include "ui/MailLinks.h"
#include "ui/frmConfirmU.h"

namespace {

// One step of a key sequence: a key with its modifiers, or Tab pressed until the
// focus is on a control (as a user tabs until the control is reached).
struct TabTo {
  // A function and not a widget pointer: the tables are built before the window of any row exists,
  // so Run looks the control up in the form of the current one.
  QWidget* (*control)(const Ui::TfrmMainCorvane&);
};
// The tab bar belongs to pcCorvane and is fetched through tabBar(), so this step needs no data;
// its type alone tells Run what to do.
struct TabToTabBar {};
using Step = std::variant<QKeyCombination, TabTo, TabToTabBar>;

QKeyCombination Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return modifiers | key; }
QKeyCombination Alt(Qt::Key key) { return Key(key, Qt::AltModifier); }
QKeyCombination Ctrl(Qt::Key key) { return Key(key, Qt::ControlModifier); }
QKeyCombination CtrlAlt(Qt::Key key) { return Key(key, Qt::ControlModifier | Qt::AltModifier); }

// Where a key goes: the open menu, else the control with the focus, else the window.
QWidget* KeyTarget(QWidget& window) {
  // The popup has to come first: while a menu is open, focusWidget() can still name a control in
  // the window beneath it, and the key would miss the menu.
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return &window;
}

// Sends the key as the display does: to the window of its target, where Qt's
// shortcuts, menus and focus decide who takes it.
void Press(QWidget& window, QKeyCombination key) {
  // The target is worked out anew for every key, so after Alt+F has opened a menu, the S that
  // follows goes to that menu. windowHandle() is null until the top-level window has been created
  // natively, so the window must be shown before the first key.
  QTest::keyClick(KeyTarget(window)->window()->windowHandle(), key.key(), key.keyboardModifiers());
}

// Presses Tab until the focus is on target; fails when a round of the focus chain
// never reaches it.
void TabUntil(QWidget& window, QWidget* target) {
  // Presses nothing when the target already has the focus. The bound of 40 keeps an unreachable
  // control from looping forever; it must stay above the number of stops in one round.
  for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) Press(window, Key(Qt::Key_Tab));
  // A failed ASSERT leaves only this function, so callers have to ask HasFatalFailure() before
  // they send more keys.
  ASSERT_EQ(QApplication::focusWidget(), target) << "Tab does not reach " << target->objectName().toStdString();
}

// The help requests as text: the file and the topic, or "contents".
std::vector<std::string> HelpAsked(const FakeWindowWorld& world) {
  // Only the file name is kept, so the folder the program asks with does not matter: topic 3 of a
  // CORVANE.HLP in any folder becomes "CORVANE.HLP 3".
  std::vector<std::string> asked;
  for (const auto& r : world.help.requests)
    asked.push_back(std::filesystem::path(r.file).filename().string() + " " + (r.topic ? std::to_string(*r.topic) : "contents"));
  return asked;
}

// What a row checks after its keys: the window and its outside world.
using Check = std::function<void(TfrmMainCorvane&, FakeWindowWorld&)>;

// The check runs while the window still exists, after the last key and before End.
struct Row {
  const char* name;
  std::vector<Step> keys;
  Check check;
};

class KeyboardTest : public MainWindowTest {
 protected:
  // An empty file is enough here: the rows compare the requests that reach the fake viewer and
  // never look at a page.
  void SetUp() override {
    MainWindowTest::SetUp();
    // The Help menu is offered when the help file is there.
    WriteFileBytes(Dir() + "/CORVANE.HLP", "");
  }

  // A fresh start: default settings, the window shown and active; the user answers
  // OK to every question.
  TfrmMainCorvane& FreshStart() {
    // Clears what earlier rows recorded, so that a check such as "one clear of the clipboard"
    // counts this row alone. The answer to questions is set after it, as the reset would wipe it
    // out. The settings file goes before Start, so that nothing saved by an earlier row can pass
    // for a default.
    outside = {};
    outside.modal.result = TfrmConfirm::mrOk;
    ::unlink(IniPath().c_str());
    TfrmMainCorvane& w = Start();
    ShowAndActivate(w);
    return w;
  }

  // Carries out the steps in order, each acting on the focus or the open menu that the one before
  // it left behind.
  void Run(TfrmMainCorvane& w, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      if (const auto* key = std::get_if<QKeyCombination>(&step))
        Press(w, *key);
      else if (const auto* tab = std::get_if<TabTo>(&step))
        TabUntil(w, tab->control(w.Form()));
      else
        TabUntil(w, w.Form().pcCorvane->tabBar());
      // Stops when Tab did not reach its control; the remaining keys would land on some other
      // control and could start another command.
      if (HasFatalFailure()) return;
    }
  }

  // Each row from a fresh start: its keys, then its check; no menu stays open.
  void RunRows(const std::vector<Row>& rows) {
    // Shared by the main menu and the control tables. The tray table has its own loop, because its
    // rows need something done before the keys.
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      TfrmMainCorvane& w = FreshStart();
      Run(w, row.keys);
      // After a failed Tab step the check would only add misleading failures, so it is skipped.
      if (!HasFatalFailure()) row.check(w, outside);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu stayed open";
      // A menu left open is closed after it has been reported: KeyTarget prefers popups, so it
      // would swallow the keys of the next row.
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      EXPECT_TRUE(boxes.empty());
      // The expectation above does not stop the loop, so boxes are emptied to keep one row's
      // message from failing the rows after it.
      boxes.clear();
      // Comes before the fatal-failure test, so the window is ended for a failing row too. It also
      // runs after the exit rows, where the engine is already gone.
      End();
      if (HasFatalFailure()) return;
    }
  }
};

// All three signs must agree: btCancel enabled, bitOptimize disabled and the status text at the
// first of three passes. The text ties this to a check made right after the keys, while the first
// pass is still the current one.
bool Optimizing(const TfrmMainCorvane& w) {
  return w.Form().btCancel->isEnabled() && !w.Form().bitOptimize->isEnabled() &&
         w.Form().sbAppHintsPanel0->text() == QStringLiteral("Optimizing: Pass 1 of 3...");
}

// The interval is captured by value because the returned check outlives this call.
Check RefreshEvery(int ms) {
  return [ms](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_EQ(w.tmrRefresh->Interval(), ms); };
}

// Comparing the whole list demands exactly one request, so a command that asks twice fails as
// well. No topic gives "CORVANE.HLP contents", and 302 gives "CORVANE.HLP 302".
Check HelpTopic(std::optional<int> topic) {
  return [topic](TfrmMainCorvane&, FakeWindowWorld& outside) {
    const std::string page = "CORVANE.HLP " + (topic ? std::to_string(*topic) : std::string("contents"));
    EXPECT_EQ(HelpAsked(outside), std::vector<std::string>{page});
  };
}

// Relies on FreshStart having set the answer to OK; otherwise the request would not follow the
// question. The request pointer is kept as it is, so it has to be a string literal or live as long
// as the check.
Check Confirmed(const char* request) {
  return [request](TfrmMainCorvane&, FakeWindowWorld& outside) {
    // Must be an ASSERT: the next line reads the first element, which does not exist when no
    // dialog was shown.
    ASSERT_EQ(outside.modal.shown.size(), 1u);
    EXPECT_EQ(outside.modal.shown[0].type, "TfrmConfirm");
    // The order counts: the privilege is switched on before the request and off again after it,
    // with nothing else in between.
    EXPECT_EQ(outside.power.calls, (std::vector<std::string>{"privilege on", request, "privilege off"}));
  };
}

// Every command of the main menu, by its menu's mnemonic and its own, and by its
// shortcut where it has one; each from a fresh start.
TEST_F(KeyboardTest, EveryMenuCommandFromTheKeyboard) {
  // Exit takes the engine away but leaves the window object, which is why it can still be asked
  // here.
  const Check exited = [](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_EQ(w.Engine(), nullptr); };
  const Check copied = [](TfrmMainCorvane&, FakeWindowWorld& outside) {
    // rfind from position 0 tests the start of the text only; the figures that follow are not
    // compared.
    EXPECT_EQ(outside.clipboard.text.rfind("Physical:  ", 0), 0u) << outside.clipboard.text;
  };
  const Check cleared = [](TfrmMainCorvane&, FakeWindowWorld& outside) { EXPECT_EQ(outside.clipboard.clears, 1); };
  const Check optimizing = [](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_TRUE(Optimizing(w)); };
  // Looks at the check mark and at the window flag, since a command could change the one and
  // forget the other.
  const Check notOnTop = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_FALSE(w.Form().mniOnTop->isChecked());
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  };
  const Check plainBars = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_FALSE(w.Form().mniGradient->isChecked());
    EXPECT_EQ(w.Form().apPhys->BarColorStyle(), cs1Color);
  };
  // The history page is hidden, not removed, so it is still looked up by its index.
  const Check noHistory = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_FALSE(w.Form().mniShowHistory->isChecked());
    EXPECT_FALSE(w.Form().pcCorvane->isTabVisible(w.Form().pcCorvane->indexOf(w.Form().tsHistory)));
  };
  const Check toTray = [](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_TRUE(w.Form().mniMinTray->isChecked()); };
  const Check megabytes = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_TRUE(w.Form().mniMb->isChecked());
    EXPECT_FALSE(w.Engine()->Kilobytes);
  };
  // The rows that use this press Ctrl+M first. Kilobytes are already chosen on a fresh start, so
  // without that step they would pass even if the command did nothing. The F3 row begins with F5
  // for the same reason.
  const Check kilobytes = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_TRUE(w.Form().mniKb->isChecked());
    EXPECT_TRUE(w.Engine()->Kilobytes);
  };
  const Check clearClip = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_TRUE(w.Form().mniClearClip->isChecked());
    EXPECT_TRUE(w.ClearClipFirst);
  };
  // Forcing is on at a fresh start, so one press turns it off, and the check box in the window has
  // to follow the menu item.
  const Check notForced = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    EXPECT_FALSE(w.Form().mniForce->isChecked());
    EXPECT_FALSE(w.Form().cbForce->isChecked());
  };
  const Check warningToggled = [](TfrmMainCorvane& w, FakeWindowWorld&) {
    // Fresh, it is on; the command turns it off.
    EXPECT_FALSE(w.Form().mniLowMemWarning->isChecked());
  };
  // A letter means what the open menu makes of it: S after Alt+F is the shutdown, S after Alt+S
  // opens the submenu of units, and the M after that picks megabytes. In the refresh submenu the
  // first item is highlighted on opening, so Return takes 0.25 sec, one Down 0.50 sec, and Up
  // wraps round to 4.00 sec at the end.
  const std::vector<Row> rows = {
      {"File > System Shutdown", {Alt(Qt::Key_F), Key(Qt::Key_S)}, Confirmed("poweroff")},
      {"Ctrl+Alt+S", {CtrlAlt(Qt::Key_S)}, Confirmed("poweroff")},
      {"File > System Reboot", {Alt(Qt::Key_F), Key(Qt::Key_R)}, Confirmed("reboot")},
      {"Ctrl+Alt+R", {CtrlAlt(Qt::Key_R)}, Confirmed("reboot")},
      {"File > Exit", {Alt(Qt::Key_F), Key(Qt::Key_X)}, exited},
      {"Ctrl+X", {Ctrl(Qt::Key_X)}, exited},
      {"Edit > Copy Stats To Clipboard", {Alt(Qt::Key_E), Key(Qt::Key_C)}, copied},
      {"Ctrl+C", {Ctrl(Qt::Key_C)}, copied},
      {"Edit > Clear Clipboard", {Alt(Qt::Key_E), Key(Qt::Key_L)}, cleared},
      {"Ctrl+Alt+C", {CtrlAlt(Qt::Key_C)}, cleared},
      {"Action > Optimize", {Alt(Qt::Key_A), Key(Qt::Key_O)}, optimizing},
      {"Ctrl+O", {Ctrl(Qt::Key_O)}, optimizing},
      {"Action > Optimize and Exit", {Alt(Qt::Key_A), Key(Qt::Key_E)}, optimizing},
      {"Ctrl+Alt+O", {CtrlAlt(Qt::Key_O)}, optimizing},
      {"Settings > Always on Top", {Alt(Qt::Key_S), Key(Qt::Key_A)}, notOnTop},
      {"Ctrl+A", {Ctrl(Qt::Key_A)}, notOnTop},
      {"Settings > Bar Gradient", {Alt(Qt::Key_S), Key(Qt::Key_G)}, plainBars},
      {"Ctrl+G", {Ctrl(Qt::Key_G)}, plainBars},
      {"Settings > Show History", {Alt(Qt::Key_S), Key(Qt::Key_H)}, noHistory},
      {"Ctrl+H", {Ctrl(Qt::Key_H)}, noHistory},
      {"Settings > Minimize to Tray", {Alt(Qt::Key_S), Key(Qt::Key_T)}, toTray},
      {"Ctrl+T", {Ctrl(Qt::Key_T)}, toTray},
      {"Settings > Show Stats in > Megabytes", {Alt(Qt::Key_S), Key(Qt::Key_S), Key(Qt::Key_M)}, megabytes},
      {"Ctrl+M", {Ctrl(Qt::Key_M)}, megabytes},
      {"Ctrl+M, then Settings > Show Stats in > Kilobytes",
       {Ctrl(Qt::Key_M), Alt(Qt::Key_S), Key(Qt::Key_S), Key(Qt::Key_K)}, kilobytes},
      {"Ctrl+M, Ctrl+K", {Ctrl(Qt::Key_M), Ctrl(Qt::Key_K)}, kilobytes},
      {"Settings > Clear Clipboard on Optimization", {Alt(Qt::Key_S), Key(Qt::Key_B)}, clearClip},
      {"Ctrl+B", {Ctrl(Qt::Key_B)}, clearClip},
      {"Settings > Forced Optimization", {Alt(Qt::Key_S), Key(Qt::Key_F)}, notForced},
      {"Ctrl+F", {Ctrl(Qt::Key_F)}, notForced},
      {"Settings > Low-Memory Warning", {Alt(Qt::Key_S), Key(Qt::Key_W)}, warningToggled},
      {"Ctrl+W", {Ctrl(Qt::Key_W)}, warningToggled},
      // The refresh items have no mnemonics: the arrows pick them.
      {"Settings > Refresh > 0.25 sec", {Alt(Qt::Key_S), Key(Qt::Key_R), Key(Qt::Key_Return)}, RefreshEvery(250)},
      {"Settings > Refresh > 0.50 sec",
       {Alt(Qt::Key_S), Key(Qt::Key_R), Key(Qt::Key_Down), Key(Qt::Key_Return)}, RefreshEvery(500)},
      {"Settings > Refresh > 4.00 sec",
       {Alt(Qt::Key_S), Key(Qt::Key_R), Key(Qt::Key_Up), Key(Qt::Key_Return)}, RefreshEvery(4000)},
      {"F1", {Key(Qt::Key_F1)}, RefreshEvery(250)},
      {"F2", {Key(Qt::Key_F2)}, RefreshEvery(500)},
      {"F3 after F5", {Key(Qt::Key_F5), Key(Qt::Key_F3)}, RefreshEvery(1000)},
      {"F4", {Key(Qt::Key_F4)}, RefreshEvery(2000)},
      {"F5", {Key(Qt::Key_F5)}, RefreshEvery(4000)},
      {"Help > Contents", {Alt(Qt::Key_H), Key(Qt::Key_C)}, HelpTopic(std::nullopt)},
      {"Help > About", {Alt(Qt::Key_H), Key(Qt::Key_A)}, HelpTopic(1)},
      {"Help > Optimization", {Alt(Qt::Key_H), Key(Qt::Key_O)}, HelpTopic(3)},
      {"Help > Stats", {Alt(Qt::Key_H), Key(Qt::Key_S)}, HelpTopic(4)},
      {"Help > History", {Alt(Qt::Key_H), Key(Qt::Key_H)}, HelpTopic(5)},
      // No mnemonic: up from the first item, past Command Line Mode.
      {"Help > Copyright and Disclaimer",
       {Alt(Qt::Key_H), Key(Qt::Key_Up), Key(Qt::Key_Up), Key(Qt::Key_Return)}, HelpTopic(302)},
      {"Help > Command Line Mode", {Alt(Qt::Key_H), Key(Qt::Key_L)}, HelpTopic(7)},
      {"F1 on a highlighted Help item", {Alt(Qt::Key_H), Key(Qt::Key_Down), Key(Qt::Key_F1), Key(Qt::Key_Escape)},
       HelpTopic(1)},
      {"Esc closes an open menu and runs nothing", {Alt(Qt::Key_F), Key(Qt::Key_Escape)},
       [](TfrmMainCorvane& w, FakeWindowWorld& outside) {
         // An engine still there rules out Exit, and no dialog shown rules out the shutdown and
         // the reboot, which ask first.
         EXPECT_NE(w.Engine(), nullptr);
         EXPECT_TRUE(outside.modal.shown.empty());
       }},
  };
  RunRows(rows);
}

// The tray menu, opened as the tray icon opens it, by its items' mnemonics.
TEST_F(KeyboardTest, EveryTrayCommandFromTheKeyboard) {
  // Pops the menu up directly, so no tray icon of the desktop is needed. The position has no
  // bearing on the keys.
  const auto openTray = [](TfrmMainCorvane& w) { w.Form().pmTrayIcon->popup(QPoint(40, 40)); };
  const struct {
    const char* name;
    // Runs on the fresh window before the keys and must leave the tray menu open, because the keys
    // do not open it themselves.
    std::function<void(TfrmMainCorvane&)> before;
    std::vector<Step> keys;
    Check check;
  } rows[] = {
      {"System Shutdown", openTray, {Key(Qt::Key_S)}, Confirmed("poweroff")},
      {"System Reeboot", openTray, {Key(Qt::Key_R)}, Confirmed("reboot")},
      {"Optimize", openTray, {Key(Qt::Key_O)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_TRUE(Optimizing(w)); }},
      // "Optimize and &Exit" shares its letter with "R&estore": the letter picks, Return runs.
      {"Optimize and Exit", openTray, {Key(Qt::Key_E), Key(Qt::Key_Return)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_TRUE(Optimizing(w)); }},
      {"Clear Clipboard", openTray, {Key(Qt::Key_C)},
       [](TfrmMainCorvane&, FakeWindowWorld& outside) { EXPECT_EQ(outside.clipboard.clears, 1); }},
      {"Minimize", openTray, {Key(Qt::Key_I)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) {
         // Minimize and Restore are never both on offer: the state of the tray decides which of
         // the two items is enabled.
         EXPECT_TRUE(w.Tray().IsMinimized());
         EXPECT_FALSE(w.Form().mniMinimize->isEnabled());
         EXPECT_TRUE(w.Form().mniRestore->isEnabled());
       }},
      {"Restore after Minimize",
       [](TfrmMainCorvane& w) {
         // The item is triggered without the menu, so the menu opens only once, with the window
         // already minimized. The first E then picks "Optimize and Exit", the second moves on to
         // "Restore", and Return runs it.
         w.Form().mniMinimize->trigger();
         w.Form().pmTrayIcon->popup(QPoint(40, 40));
       },
       {Key(Qt::Key_E), Key(Qt::Key_E), Key(Qt::Key_Return)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) {
         // The mirror image of the Minimize row: the window is back and the two items have swapped
         // again.
         EXPECT_FALSE(w.Tray().IsMinimized());
         EXPECT_TRUE(w.Form().mniMinimize->isEnabled());
         EXPECT_FALSE(w.Form().mniRestore->isEnabled());
       }},
      {"Exit Corvane", openTray, {Key(Qt::Key_X)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) { EXPECT_EQ(w.Engine(), nullptr); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TfrmMainCorvane& w = FreshStart();
    row.before(w);
    // Without the open menu the letters would go to the window, and the row would test something
    // else.
    ASSERT_EQ(QApplication::activePopupWidget(), w.Form().pmTrayIcon);
    Run(w, row.keys);
    row.check(w, outside);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu stayed open";
    // Closed here for the same reason as in RunRows, so the next row starts without a popup.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_TRUE(boxes.empty());
    End();
  }
}

// The controls of the window: the Free Up slider stays out of the Tab order but Alt+U
// (or a click) gives it the focus, and then the arrows, Page and Home/End move it;
// the check boxes take Space; the About tab's links open with Return, Enter or Space.
TEST_F(KeyboardTest, ControlsFromTheKeyboard) {
  // Checks the slider, its label and the fraction together: 91 must show as "91%" and be stored as
  // 0.91. In the pattern only "%1" is replaced; the last percent sign stays as text.
  const auto toFree = [](int percent) {
    return [percent](TfrmMainCorvane& w, FakeWindowWorld&) {
      EXPECT_EQ(w.Form().tbToFree->value(), percent);
      EXPECT_EQ(w.Form().lbToFree->text(), QStringLiteral("%1%").arg(percent));
      EXPECT_DOUBLE_EQ(w.ToFreeFraction, percent / 100.0);
    };
  };
  // The whole list is compared, so the link has to open once and nothing else may open with it.
  const auto opened = [](std::string address) {
    return [address](TfrmMainCorvane&, FakeWindowWorld& outside) {
      EXPECT_EQ(outside.urls.opened, std::vector<std::string>{address});
    };
  };
  // The expected addresses come from the functions in MailLinks.h, so rewording a mail needs no
  // change here. The arguments "N/A" and false still have to match what the window passes on a
  // fresh start.
  const std::string report = BugReportMailUrl(FeedbackAddress, "N/A", false);
  const std::string feedback = FeedbackMailUrl(FeedbackAddress);
  // The return type is spelled out because the form's members are of different widget classes. The
  // lambdas capture nothing, which lets them turn into the plain function pointer that TabTo
  // holds.
  const TabTo maximum{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.cbMaximum; }};
  const TabTo force{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.cbForce; }};
  const TabTo legend1{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.cbLegend1; }};
  const TabTo legend2{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.cbLegend2; }};
  const TabTo reportLink{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.lbReport; }};
  const TabTo emailLink{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.lbEmail; }};
  const TabTo urlLink{[](const Ui::TfrmMainCorvane& f) -> QWidget* { return f.lbURL; }};
  // The slider starts at 90: Right gives 91, two Lefts 88, a page is 10, so Page Down gives 80 and
  // Page Up 100, and Home goes to 1, not 0. On the tab bar one Right selects the history and two
  // the About tab; this must come before a step to a control on that page, since Tab passes over
  // hidden controls.
  const std::vector<Row> rows = {
      {"Alt+U, Right", {Alt(Qt::Key_U), Key(Qt::Key_Right)}, toFree(91)},
      {"Alt+U, Left, Left", {Alt(Qt::Key_U), Key(Qt::Key_Left), Key(Qt::Key_Left)}, toFree(88)},
      {"Alt+U, Page Down", {Alt(Qt::Key_U), Key(Qt::Key_PageDown)}, toFree(80)},
      {"Alt+U, Page Up", {Alt(Qt::Key_U), Key(Qt::Key_PageUp)}, toFree(100)},
      {"Alt+U, Home", {Alt(Qt::Key_U), Key(Qt::Key_Home)}, toFree(1)},
      {"Alt+U, Home, End", {Alt(Qt::Key_U), Key(Qt::Key_Home), Key(Qt::Key_End)}, toFree(100)},
      {"Tab to Maximum, Space", {maximum, Key(Qt::Key_Space)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) {
         // Choosing the maximum also turns forcing off, in the check box and in the menu, though
         // only cbMaximum was pressed.
         EXPECT_TRUE(w.Form().cbMaximum->isChecked());
         EXPECT_FALSE(w.Form().cbForce->isChecked());
         EXPECT_FALSE(w.Form().mniForce->isChecked());
       }},
      {"Tab to Force, Space", {force, Key(Qt::Key_Space)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) {
         // The other direction of the Ctrl+F row: here the check box is pressed and the menu item
         // has to follow.
         EXPECT_FALSE(w.Form().cbForce->isChecked());
         EXPECT_FALSE(w.Form().mniForce->isChecked());
       }},
      {"Stat History tab, Tab to the RAM legend, Space",
       {TabToTabBar{}, Key(Qt::Key_Right), legend1, Key(Qt::Key_Space)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) {
         // The two legends start in opposite states: the RAM curve is shown, so Space hides it,
         // while the swap curve is hidden and Space shows it. The engine's own switch has to
         // change along with the box.
         EXPECT_FALSE(w.Form().cbLegend1->isChecked());
         EXPECT_FALSE(w.Engine()->ShowPhys);
       }},
      {"Stat History tab, Tab to the swap legend, Space",
       {TabToTabBar{}, Key(Qt::Key_Right), legend2, Key(Qt::Key_Space)},
       [](TfrmMainCorvane& w, FakeWindowWorld&) {
         EXPECT_TRUE(w.Form().cbLegend2->isChecked());
         EXPECT_TRUE(w.Engine()->ShowPage);
       }},
      {"About tab, report link, Return", {TabToTabBar{}, Key(Qt::Key_Right), Key(Qt::Key_Right), reportLink, Key(Qt::Key_Return)},
       opened(report)},
      {"About tab, e-mail link, Space", {TabToTabBar{}, Key(Qt::Key_Right), Key(Qt::Key_Right), emailLink, Key(Qt::Key_Space)},
       opened(feedback)},
      {"About tab, web link, Enter", {TabToTabBar{}, Key(Qt::Key_Right), Key(Qt::Key_Right), urlLink, Key(Qt::Key_Enter, Qt::KeypadModifier)},
       opened(WebPageAddress)},
      {"About tab, a link and a letter", {TabToTabBar{}, Key(Qt::Key_Right), Key(Qt::Key_Right), urlLink, Key(Qt::Key_A)},
       [](TfrmMainCorvane&, FakeWindowWorld& outside) { EXPECT_TRUE(outside.urls.opened.empty()); }},
  };
  // The links "open" only in the fake world, so no browser or mail program starts.
  RunRows(rows);
}

// Tab goes round the window's controls and never stops on the slider; a click on the
// slider's handle gives it the focus (and moves nothing), and the arrows then move it.
TEST_F(KeyboardTest, TheSliderIsOutOfTheTabOrderButTakesAClick) {
  TfrmMainCorvane& w = FreshStart();
  std::vector<QWidget*> visited;
  // The same 40 presses as TabUntil's limit, meant to cover at least one full round.
  for (int i = 0; i < 40; ++i) {
    Press(w, Key(Qt::Key_Tab));
    visited.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(std::count(visited.begin(), visited.end(), w.Form().tbToFree), 0);
  // Shows that the focus really travelled; if Tab did nothing, the count of zero for the slider
  // would prove nothing.
  EXPECT_GT(std::count(visited.begin(), visited.end(), w.Form().cbMaximum), 0);

  QSlider& slider = *w.Form().tbToFree;
  // Filled in by hand because the slider's own initStyleOption is protected. The style needs the
  // range and the position to work out where the handle lies at 90.
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  option.sliderPosition = slider.sliderPosition();
  option.sliderValue = slider.value();
  const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
  // The click has to hit the handle: one on the groove beside it could move the value and spoil
  // the check for 90.
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, handle.center());
  EXPECT_EQ(QApplication::focusWidget(), &slider);
  EXPECT_EQ(slider.value(), 90);
  // The arrow goes to the slider only because the click gave it the focus, so 91 confirms that as
  // well.
  Press(w, Key(Qt::Key_Right));
  EXPECT_EQ(slider.value(), 91);
  EXPECT_EQ(w.Form().lbToFree->text(), "91%");
}

// The help viewer from the keyboard: Tab reaches a link and Return follows it, Alt+B
// or Alt+Left goes back, Alt+C shows the contents, Esc closes the window.
TEST(HelpViewerKeyboard, KeysMoveThroughTheHelp) {
  // Parsed once from the file beside the program and shared, unchanged, by the viewers of all
  // rows.
  const auto shared = std::make_shared<const HelpFile>(
      ParseHelpFile(ReadFileBytes((std::filesystem::path(CORVANE_BINARY).parent_path() / "CORVANE.HLP").string())));
  const HelpFile& help = *shared;
  // The first link of the contents.
  const auto first = std::find_if(help.Contents.begin(), help.Contents.end(),
                                  [](const HelpContentsEntry& e) { return e.Topic.has_value(); });
  // Contents entries without a topic are skipped by the search. The iterator may be read only once
  // it is known not to be the end.
  ASSERT_NE(first, help.Contents.end());
  const int firstTopic = *first->Topic;
  const struct {
    const char* name;
    std::vector<QKeyCombination> keys;
    // ContentsPage counts as a page here, so an empty value is free to mean a closed window.
    std::optional<int> shown;  // the page shown after them; none: the window is closed
  } rows[] = {
      {"Tab to the first link, Return", {Key(Qt::Key_Tab), Key(Qt::Key_Return)}, firstTopic},
      {"a link, then Alt+Left", {Key(Qt::Key_Tab), Key(Qt::Key_Return), Key(Qt::Key_Left, Qt::AltModifier)},
       HelpViewerWindow::ContentsPage},
      {"a link, then Alt+B", {Key(Qt::Key_Tab), Key(Qt::Key_Return), Alt(Qt::Key_B)}, HelpViewerWindow::ContentsPage},
      {"Alt+C on a topic", {Alt(Qt::Key_C)}, HelpViewerWindow::ContentsPage},
      {"Esc", {Key(Qt::Key_Escape)}, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new viewer for each row, so going back cannot reach pages visited by an earlier row.
    HelpViewerWindow viewer;
    viewer.SetHelpFile(shared);
    viewer.OpenContents();
    // Alt+C has to start on a topic; on the contents page the row would pass without the key doing
    // anything.
    if (row.keys.front() == Alt(Qt::Key_C)) viewer.OpenTopic(3);
    ShowAndActivate(viewer);
    // With the focus in the page, the first Tab goes to its first link instead of moving among the
    // viewer's other controls.
    viewer.txtPage->setFocus();
    for (QKeyCombination key : row.keys) Press(viewer, key);
    // A button's shortcut clicks it as a click of the mouse would, which takes a moment.
    if (row.shown) {
      // Waits up to five seconds but goes on as soon as the page is right. The -2 only stands for
      // "no page" in the failure message.
      EXPECT_TRUE(QTest::qWaitFor([&] { return viewer.ShownPage() == row.shown; }, 5000))
          << "shows " << viewer.ShownPage().value_or(-2);
      EXPECT_TRUE(viewer.isVisible());
    } else {
      // For Esc only the visibility counts; which page was last shown does not matter.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !viewer.isVisible(); }, 5000));
    }
  }
}

}  // namespace
