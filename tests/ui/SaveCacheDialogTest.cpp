/*
 * Checks the dialog that asks whether to reboot after the VCache settings change: its fixed
 * layout, its window buttons, the result of each way to answer it, and its place over its owner.
 * The answer cases run through one parameterized test that shows a fresh dialog, acts on it by
 * click, close or key, and reads the result once it is hidden. The key cases depend on Cancel
 * having the focus at the start, which a separate test confirms.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "support/UserInput.h"
#include "ui/frmSaveCacheU.h"

namespace {

TEST(SaveCacheDialog, FormLayoutAndTexts) {
  TfrmSaveCache dialog;
  EXPECT_EQ(dialog.windowTitle(), "Apply VCache Settings");
  EXPECT_EQ(dialog.minimumSize(), QSize(207, 95));
  // Equal minimum and maximum sizes keep the user from resizing the dialog.
  EXPECT_EQ(dialog.maximumSize(), QSize(207, 95));
  EXPECT_EQ(dialog.font().pixelSize(), 11);
  EXPECT_EQ(dialog.Label1->text(),
            "You will have to reboot your system for the changes to take effect.");
  EXPECT_EQ(dialog.Label1->size(), QSize(189, 29));
  EXPECT_TRUE(dialog.Label1->wordWrap());
  EXPECT_EQ(dialog.Label2->text(), "Are you sure?");
  // The question comes below the explanation, the buttons below both.
  EXPECT_GT(dialog.Label2->y(), dialog.Label1->geometry().bottom());
  const struct {
    QPushButton* button;
    const char* text;
  } buttons[] = {
      {dialog.btReboot, "Reboot Now"},
      {dialog.btLater, "Later"},
      {dialog.btCancel, "Cancel"},
  };
  const QRect client(QPoint(0, 0), dialog.minimumSize());
  // Starts at -1 so that a first button at x 0 would still pass; afterwards it holds the right
  // edge of the previous button, so overlapping buttons fail.
  int left = -1;
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.text);
    EXPECT_EQ(b.button->text(), b.text);
    // With no default button set, what Enter does is left to the focus, as the key cases below
    // show.
    EXPECT_FALSE(b.button->isDefault());
    EXPECT_TRUE(client.contains(b.button->geometry()));
    EXPECT_GT(b.button->y(), dialog.Label2->geometry().bottom());
    // Left to right, side by side.
    EXPECT_GT(b.button->x(), left);
    left = b.button->geometry().right();
  }
}

TEST(SaveCacheDialog, CloseBoxButNoMinimizeOrMaximize) {
  TfrmSaveCache dialog;
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (Qt::WindowType hint : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                              Qt::WindowContextHelpButtonHint})
    EXPECT_FALSE(flags.testFlag(hint)) << std::hex << hint;
}

struct Answer {
  // Also becomes the test's name, so it has to be unique and made of letters and digits only.
  const char* name;
  std::function<void(TfrmSaveCache&)> act;
  // A plain QDialog gives 0 when rejected, so the 2 expected for Esc and the close box has to come
  // from the dialog itself.
  int result;
};

// GoogleTest finds this through the parameter's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class SaveCacheAnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(SaveCacheAnswerTest, GivesTheResult) {
  TfrmSaveCache dialog;
  // PressKey is given no dialog, so the dialog must be active before a key case acts.
  ShowAndActivate(dialog);
  GetParam().act(dialog);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SaveCacheAnswerTest,
    ::testing::Values(
        Answer{"RebootNowIsYes", [](TfrmSaveCache& d) { d.btReboot->click(); }, 6},
        Answer{"LaterIsNo", [](TfrmSaveCache& d) { d.btLater->click(); }, 7},
        Answer{"CancelIsCancel", [](TfrmSaveCache& d) { d.btCancel->click(); }, 2},
        Answer{"CloseBoxIsCancel", [](TfrmSaveCache& d) { d.close(); }, 2},
        Answer{"EscIsCancel", [](TfrmSaveCache&) { PressKey(Qt::Key_Escape); }, 2},
        Answer{"EnterAtOnceIsCancel", [](TfrmSaveCache&) { PressKey(Qt::Key_Return); }, 2},
        Answer{"TabThenEnterIsRebootNow",
               [](TfrmSaveCache&) {
                 PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Return);
               },
               6},
        Answer{"TabTwiceThenEnterIsLater",
               [](TfrmSaveCache&) {
                 PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Return);
               },
               7},
        Answer{"ThreeTabsComeBackToCancel",
               [](TfrmSaveCache&) {
                 // The Tab order is a ring of three that starts at Cancel: one press reaches
                 // Reboot Now, two reach Later, and the third is back at Cancel.
                 for (int i = 0; i < 3; ++i) PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Return);
               },
               2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveCacheDialog, CancelHasTheFocusWhenItOpens) {
  TfrmSaveCache dialog;
  ShowAndActivate(dialog);
  EXPECT_EQ(QApplication::focusWidget(), dialog.btCancel);
}

TEST(SaveCacheDialog, CentredOverItsOwner) {
  QWidget owner;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Measured from the screen's own corner, since the available area need not begin at 0, 0.
  owner.setGeometry(screen.left() + 60, screen.top() + 40, 321, 401);
  owner.show();
  TfrmSaveCache dialog(&owner);
  dialog.show();
  // Whole frames are compared, title bars included, and one pixel is allowed because centres are
  // rounded to whole pixels.
  EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - owner.frameGeometry().center().x()), 1);
  EXPECT_LE(std::abs(dialog.frameGeometry().center().y() - owner.frameGeometry().center().y()), 1);
}

}  // namespace
