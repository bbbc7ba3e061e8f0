/*
 * Checks the confirmation dialog at four levels: its fixed layout and warning picture, the result
 * each key or click leaves, where it opens relative to its owner and the screen, and the yes or no
 * that ConfirmWith makes of the result. Answers and placements are tables: a case holds a function
 * that acts on the dialog or builds the owner's rectangle, and a parameterised test runs it. Those
 * tests show real widgets, while the ConfirmWith test puts a fake runner in place of the modal
 * loop, so nothing waits for a user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "support/UserInput.h"
#include "support/WindowFakes.h"
#include "ui/frmConfirmU.h"

namespace {

TEST(ConfirmDialog, FormLayoutAndTexts) {
  TfrmConfirm dialog;
  EXPECT_EQ(dialog.windowTitle(), "Confirm");
  // Minimum and maximum are the same size, which is what keeps the user from resizing the dialog.
  EXPECT_EQ(dialog.minimumSize(), QSize(205, 94));
  EXPECT_EQ(dialog.maximumSize(), QSize(205, 94));
  EXPECT_EQ(dialog.font().pixelSize(), 11);
  EXPECT_EQ(dialog.btOk->text(), "&OK");
  EXPECT_EQ(dialog.Button2->text(), "&Cancel");
  EXPECT_FALSE(dialog.btOk->isDefault());
  EXPECT_FALSE(dialog.Button2->isDefault());
  const struct {
    QWidget* control;
    QRect geometry;
  } controls[] = {
      {dialog.Image1, {16, 16, 32, 32}},
      {dialog.btOk, {16, 64, 49, 21}},
      {dialog.Button2, {76, 64, 49, 21}},
  };
  for (const auto& c : controls)
    EXPECT_EQ(c.control->geometry(), c.geometry) << c.control->objectName().toStdString();
  // Only the position is fixed here. The label's size follows its text, so it is left out of the
  // table above and tested on its own.
  EXPECT_EQ(dialog.lbQuestion->pos(), QPoint(64, 24));
}

TEST(ConfirmDialog, NoBorderIconsOnTheFrame) {
  TfrmConfirm dialog;
  const Qt::WindowFlags flags = dialog.windowFlags();
  // Each hint is tested by itself, so a failure prints the value of the one flag that is still
  // set.
  for (Qt::WindowType hint : {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint,
                              Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                              Qt::WindowContextHelpButtonHint})
    EXPECT_FALSE(flags.testFlag(hint)) << std::hex << hint;
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
}

TEST(ConfirmDialog, CaptionAndQuestionAreReplacedAndTheLabelGrowsWithItsText) {
  TfrmConfirm dialog;
  dialog.SetCaption("Shutdown");
  EXPECT_EQ(dialog.windowTitle(), "Shutdown");
  dialog.SetQuestion("Are you sure?");
  EXPECT_EQ(dialog.lbQuestion->text(), "Are you sure?");
  const int shortWidth = dialog.lbQuestion->width();
  // The width must hold the text's advance in the label's own font, or the question would be cut
  // off. Comparing with measured text keeps the check independent of the font installed.
  EXPECT_GE(shortWidth, QFontMetrics(dialog.lbQuestion->font()).horizontalAdvance("Are you sure?"));
  dialog.SetQuestion("Are you really sure about this?");
  EXPECT_GT(dialog.lbQuestion->width(), shortWidth);
  EXPECT_EQ(dialog.lbQuestion->pos(), QPoint(64, 24));
}

// Samples single pixels. Down column 15 they cross the fill at 6, the bar at 14, the gap at 21,
// the dot at 23 and the rim at 28, so a mark drawn as one solid stroke fails at the gap.
TEST(ConfirmDialog, WarningPictureIsDrawnYellowBlackAndGrey) {
  TfrmConfirm dialog;
  const QImage picture = dialog.Image1->pixmap().toImage();
  ASSERT_EQ(picture.size(), QSize(32, 32));
  const QColor yellow(255, 255, 0), grey(128, 128, 128);
  const struct {
    QPoint at;
    QColor colour;
    const char* what;
  } pixels[] = {
      {{15, 6}, yellow, "near the apex"},
      {{8, 25}, yellow, "left inside"},
      {{22, 25}, yellow, "right inside"},
      {{15, 14}, Qt::black, "the mark's bar"},
      {{15, 21}, yellow, "between bar and dot"},
      {{15, 23}, Qt::black, "the mark's dot"},
      {{15, 28}, Qt::black, "the bottom rim"},
      {{28, 29}, grey, "the shadow"},
      {{0, 0}, Qt::transparent, "top left corner"},
      {{31, 0}, Qt::transparent, "top right corner"},
  };
  for (const auto& p : pixels)
    EXPECT_EQ(picture.pixelColor(p.at), p.colour) << p.what;
}

// One way to answer the dialog. The action runs once the dialog is shown and active, and must
// close it with the given result.
struct Answer {
  const char* name;
  std::function<void(TfrmConfirm&)> act;
  int result;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class ConfirmAnswerTest : public ::testing::TestWithParam<Answer> {};

TEST_P(ConfirmAnswerTest, GivesTheResult) {
  TfrmConfirm dialog;
  // PressKey is given no widget, so the dialog has to be shown and active before the action runs.
  ShowAndActivate(dialog);
  GetParam().act(dialog);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), GetParam().result);
}

// The last argument turns each name into part of the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfirmAnswerTest,
    ::testing::Values(
        Answer{"EnterAtOnceAnswersCancel", [](TfrmConfirm&) { PressKey(Qt::Key_Return); },
               TfrmConfirm::mrCancel},
        Answer{"KeypadEnterAtOnceAnswersCancel", [](TfrmConfirm&) { PressKey(Qt::Key_Enter); },
               TfrmConfirm::mrCancel},
        Answer{"SpaceAtOnceAnswersCancel", [](TfrmConfirm&) { PressKey(Qt::Key_Space); },
               TfrmConfirm::mrCancel},
        Answer{"TabThenEnterAnswersOk",
               [](TfrmConfirm&) {
                 // The focus starts on Cancel, so a single Tab reaches OK.
                 PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Return);
               },
               TfrmConfirm::mrOk},
        Answer{"TabTwiceComesBackToCancel",
               [](TfrmConfirm&) {
                 // The focus chain holds just the two buttons: the first Tab goes to OK, the
                 // second wraps round to Cancel.
                 PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Tab);
                 PressKey(Qt::Key_Return);
               },
               TfrmConfirm::mrCancel},
        Answer{"EscAnswersCancel", [](TfrmConfirm&) { PressKey(Qt::Key_Escape); },
               TfrmConfirm::mrCancel},
        Answer{"ClosingAnswersCancel", [](TfrmConfirm& d) { d.close(); }, TfrmConfirm::mrCancel},
        Answer{"ClickOnOk", [](TfrmConfirm& d) { d.btOk->click(); }, TfrmConfirm::mrOk},
        Answer{"ClickOnCancel", [](TfrmConfirm& d) { d.Button2->click(); },
               TfrmConfirm::mrCancel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmDialog, CancelHasTheFocusWhenItOpens) {
  TfrmConfirm dialog;
  ShowAndActivate(dialog);
  EXPECT_EQ(QApplication::focusWidget(), dialog.Button2);
  PressKey(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.btOk);
}

// Names the axis on which centring gives way to the screen. Left replaces the horizontal check and
// Bottom the vertical one; the other axis must still be centred.
enum class Edge { None, Left, Bottom };

// The owner is a function of the screen's available area, so the cases keep their meaning at any
// resolution or panel position.
struct OwnerCase {
  const char* name;
  std::function<QRect(const QRect& screen)> owner;
  Edge edge;  // the screen edge the dialog is held at, if any
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }

// Centres agree to the pixel that halving an odd difference drops.
void ExpectCentredOn(int dialogCentre, int ownerCentre, const char* axis) {
  // An owner 120 wide from x 300 ends at 419 and has its centre at 359. A dialog 205 wide has its
  // centre at 359 from x 257 and at 360 from x 258, and both pass.
  EXPECT_LE(std::abs(dialogCentre - ownerCentre), 1) << axis;
}

class ConfirmPlacementTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(ConfirmPlacementTest, CentredOverTheOwnerAndOnTheScreen) {
  const OwnerCase& c = GetParam();
  QWidget owner;
  // For the left edge case on a screen starting at 0, the owner spans -300 to 99 with its centre
  // near -100. A dialog centred there would lie wholly off the screen, so it must be held at x 0.
  owner.setGeometry(c.owner(QGuiApplication::primaryScreen()->availableGeometry()));
  owner.show();
  TfrmConfirm dialog(&owner);
  dialog.show();
  // Read after show, and with the window frame included, since the frame too must stay on the
  // screen.
  const QRect placed = dialog.frameGeometry();
  const QRect over = owner.frameGeometry();
  const QRect room = owner.screen()->availableGeometry();
  EXPECT_TRUE(room.contains(placed));
  if (c.edge == Edge::Left)
    EXPECT_EQ(placed.left(), room.left());
  else
    ExpectCentredOn(placed.center().x(), over.center().x(), "x");
  if (c.edge == Edge::Bottom)
    EXPECT_EQ(placed.bottom(), room.bottom());
  else
    ExpectCentredOn(placed.center().y(), over.center().y(), "y");
}

INSTANTIATE_TEST_SUITE_P(
    Owners, ConfirmPlacementTest,
    ::testing::Values(
        OwnerCase{"AwayFromTheScreenCentre",
                  [](const QRect& s) { return QRect(s.left() + 60, s.top() + 40, 321, 401); },
                  Edge::None},
        OwnerCase{"SmallerThanTheDialog",
                  [](const QRect& s) { return QRect(s.left() + 300, s.top() + 200, 120, 60); },
                  Edge::None},
        OwnerCase{"PartlyOffTheLeftEdge",
                  [](const QRect& s) { return QRect(s.left() - 300, s.top() + 100, 400, 300); },
                  Edge::Left},
        OwnerCase{"PartlyBelowTheBottom",
                  [](const QRect& s) { return QRect(s.left() + 200, s.bottom() - 100, 400, 300); },
                  Edge::Bottom}),
    [](const auto& info) { return std::string(info.param.name); });

// The owner moves 190 pixels right and 140 down after the dialog is constructed. A position worked
// out in the constructor would miss by that much, so it has to be taken when the dialog is shown.
TEST(ConfirmDialog, OwnerMovedBeforeTheQuestionStillGetsItCentred) {
  QWidget owner;
  owner.setGeometry(10, 10, 400, 300);
  owner.show();
  TfrmConfirm dialog(&owner);
  owner.move(200, 150);
  dialog.show();
  ExpectCentredOn(dialog.frameGeometry().center().x(), owner.frameGeometry().center().x(), "x");
  ExpectCentredOn(dialog.frameGeometry().center().y(), owner.frameGeometry().center().y(), "y");
}

TEST(ConfirmDialog, WithoutOwnerCentredOnTheScreen) {
  TfrmConfirm dialog;
  dialog.show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(dialog.frameGeometry().center().y() - screen.center().y()), 1);
}

TEST(ConfirmWith, AsksThroughTheRunnerAndOnlyOkConfirms) {
  // Zero stands for a result that is neither button's; it must count as a refusal, just as Cancel
  // does.
  const std::pair<int, bool> answers[] = {
      {TfrmConfirm::mrOk, true}, {TfrmConfirm::mrCancel, false}, {0, false}};
  for (const auto& [answer, confirmed] : answers) {
    // Owner and runner are new for each answer, so exactly one recorded dialog is expected every
    // time.
    QWidget owner;
    FakeModalRunner modal;
    QWidget* parentSeen = nullptr;
    modal.answer = [&](QDialog& d) {
      // The parent is noted while the dialog is still alive, because it no longer exists once
      // ConfirmWith returns.
      parentSeen = d.parentWidget();
      return answer;
    };
    EXPECT_EQ(ConfirmWith(modal, &owner, "Reboot", "Are you sure?"), confirmed) << answer;
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_EQ(modal.shown[0].type, "TfrmConfirm");
    EXPECT_EQ(modal.shown[0].title, "Reboot");
    EXPECT_TRUE(modal.shown[0].labels.contains("Are you sure?"));
    EXPECT_EQ(parentSeen, &owner);
    // The dialog is freed once answered.
    EXPECT_TRUE(owner.findChildren<TfrmConfirm*>().isEmpty());
  }
}

}  // namespace
