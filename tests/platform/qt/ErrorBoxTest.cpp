/*
 * Checks how a failure becomes an error box: the text it gets, the handler it ends and the window
 * it stands over. The Guarded tests swap in a presenter that records caption and text, while the
 * window tests open the real box and close it from a timer. The presenter and the application's
 * title are shared by the whole process, so a test that changes them puts them back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "platform/qt/ApplicationObject.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/Guard.h"
#include "platform/qt/MessageBox.h"
#include "support/WindowFakes.h"

namespace {

// The full stop has code 46: a comma (44) and a bang (33) lie below it and get none, while a slash
// (47), digits and letters lie above it and do. A text that already ends in a full stop, or is
// empty, stays as it is.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Cannot open clipboard", "Cannot open clipboard."},
      {"'12x' is not a valid integer value", "'12x' is not a valid integer value."},
      {"Unable to write to /tmp/corvane.ini", "Unable to write to /tmp/corvane.ini."},
      {"ends in a digit 5", "ends in a digit 5."},
      {"already ends.", "already ends."},
      {"ends in a comma,", "ends in a comma,"},
      {"ends in a bang!", "ends in a bang!"},
      {"ends in a slash/", "ends in a slash/."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(ErrorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

// Collects each box as caption and text instead of opening it, since a real one would wait for a
// click.
class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBoxPresenter([this](const QString& caption, const QString& text) {
      boxes.emplace_back(caption, text);
    });
  }
  // The presenter holds a pointer to this fixture and must not outlive it.
  void TearDown() override { SetErrorBoxPresenter({}); }
  std::vector<std::pair<QString, QString>> boxes;
};

TEST_F(GuardTest, FailureEndsTheHandlerAndShowsTheBoxUnderTheApplicationTitle) {
  Application().Title = QStringLiteral("35328 Kb Free (27%)");
  bool after = false;
  Guarded([&] {
    throw std::runtime_error("Cannot open clipboard");
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "35328 Kb Free (27%)");
  EXPECT_EQ(boxes[0].second, "Cannot open clipboard.");
  Application().Title = QStringLiteral("Corvane");
}

TEST_F(GuardTest, HandlerThatSucceedsShowsNothing) {
  int runs = 0;
  Guarded([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GuardTest, FailureOfAnyTypeIsCaught) {
  // An int carries no message, so the test asks only that the box has some text.
  Guarded([] { throw 42; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].second.isEmpty());
}

// The real box, as it stands when it opens: its owner and whether it stays on top.
struct OpenedBox {
  bool opened = false;
  // Turns null by itself if the owner is destroyed before the test looks at it.
  QPointer<QWidget> owner;
  bool onTop = false;
  bool modal = false;
  QString text;
};

// The box blocks inside ShowErrorBox, so a timer that fires in the box's own event loop notes its
// state and accepts it, which lets the call return. If no box came up, opened stays false.
OpenedBox ShowRealErrorBox(const QString& message) {
  OpenedBox seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The active modal widget may still be the test's own QDialog; that is no QMessageBox, so the
    // cast gives null and the next tick tries again.
    if (box == nullptr) return;
    seen = {true, box->parentWidget(), box->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
            box->isModal(), box->text()};
    box->accept();
  });
  poll.start(5);
  ShowErrorBox(message);
  return seen;
}

// A box must stand over the window the user sees, or the window it blocks looks
// hung: transient for it (Qt's parent) and on top while that window stays on top.
TEST(ErrorBox, StandsOverTheWindowThatIsShown) {
  enum Owner { Nobody, TheWindow, TheDialog };
  const struct {
    const char* name;
    bool onTop, minimized, hidden, dialogOpen;
    Owner owner;
    // The test sets the flag on the main window alone. A box over that window's dialog must still
    // be on top, while a minimized or hidden window owns no box and lends it no flag.
    bool boxOnTop;
  } cases[] = {
      {"window on top", true, false, false, false, TheWindow, true},
      {"ordinary window", false, false, false, false, TheWindow, false},
      {"minimized window", true, true, false, false, Nobody, false},
      {"window in the tray", true, false, true, false, Nobody, false},
      {"dialog over a window on top", true, false, false, true, TheDialog, true},
      {"dialog over an ordinary window", false, false, false, true, TheDialog, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QMainWindow window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, c.onTop);
    window.show();
    if (c.minimized) window.showMinimized();
    if (c.hidden) window.hide();
    QDialog dialog(&window);
    if (c.dialogOpen) {
      // Modality has to be set before the dialog is shown to take effect.
      dialog.setModal(true);
      dialog.show();
    }
    const OpenedBox box = ShowRealErrorBox(QStringLiteral("Unable to write to /x/corvane.ini"));
    ASSERT_TRUE(box.opened);
    EXPECT_TRUE(box.modal);
    EXPECT_EQ(box.text, "Unable to write to /x/corvane.ini.");
    const QWidget* owner = c.owner == TheWindow   ? static_cast<QWidget*>(&window)
                           : c.owner == TheDialog ? static_cast<QWidget*>(&dialog)
                                                  : nullptr;
    EXPECT_EQ(box.owner.data(), owner);
    EXPECT_EQ(box.onTop, c.boxOnTop);
  }
}

// Once nobody answers boxes, a failure is one line on standard error that names the
// program, not the application's title (the free-memory figure while the window runs).
TEST(ErrorBox, SentToStandardErrorAsOneLineAfterTheProgramsName) {
  Application().Title = QStringLiteral("16172832 Kb Free (66%)");
  SendErrorBoxesToStandardError();
  testing::internal::CaptureStderr();
  ShowErrorBox(QStringLiteral("Unable to write to /x/corvane.ini"));
  Guarded([] { throw std::runtime_error("Cannot open clipboard"); });
  const std::string written = testing::internal::GetCapturedStderr();
  // Brings the real box back, so that later tests do not write to standard error.
  SetErrorBoxPresenter({});
  Application().Title = QStringLiteral("Corvane");
  EXPECT_EQ(written, "corvane: Unable to write to /x/corvane.ini.\ncorvane: Cannot open clipboard.\n");
}

// With the main window and the help viewer both shown, the box opens over the one the
// user is in, whichever of the two came first.
TEST(ErrorBox, StandsOverTheActiveOneOfTwoShownWindows) {
  for (const bool viewerActive : {false, true}) {
    SCOPED_TRACE(viewerActive ? "help viewer active" : "main window active");
    QMainWindow window;
    QWidget viewer;
    viewer.setWindowTitle(QStringLiteral("Corvane Help"));
    window.show();
    viewer.show();
    QWidget& active = viewerActive ? viewer : static_cast<QWidget&>(window);
    QApplication::setActiveWindow(&active);
    // Makes sure the switch took hold, or the owner check below would prove nothing.
    ASSERT_EQ(QApplication::activeWindow(), &active);
    const OpenedBox box = ShowRealErrorBox(QStringLiteral("Cannot open clipboard"));
    ASSERT_TRUE(box.opened);
    EXPECT_EQ(box.owner.data(), &active);
  }
}

TEST(MessageBox, StandsOverItsOwnerAlsoWhenItStaysOnTop) {
  for (const bool onTop : {true, false}) {
    SCOPED_TRACE(onTop);
    QMainWindow window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window.show();
    FakeModalRunner modal;
    const QWidget* owner = nullptr;
    // Starts as the opposite of what is expected, so the check fails if the answer below never
    // ran.
    bool boxOnTop = !onTop;
    modal.answer = [&](QDialog& box) {
      owner = box.parentWidget();
      boxOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      return 0;
    };
    ShowMessageBox(modal, &window, QStringLiteral("An application refused to terminate"));
    ASSERT_EQ(modal.shown.size(), 1u);
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(boxOnTop, onTop);
  }
}

}  // namespace
