/*
 * These tests run the Qt side of the window services: clipboard, URL opening, the message box, the
 * modal runner and the bundle that hands them to the program. The clipboard and QtModalRunner
 * tests go through real Qt objects, while URL handlers, a FakeModalRunner and a FakeHelpViewer
 * catch what would otherwise leave the process or wait for a user. Clipboard contents, URL
 * handlers and the application title are shared by the whole process, so the tests set what they
 * rely on and put handlers and title back.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/ApplicationObject.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtModalRunner.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/RealWindowServices.h"
#include "support/WindowFakes.h"

namespace {

// What the system clipboard holds now, as another program would paste it.
std::string ClipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString(); }

// Each text is set over the previous one and read back through Qt rather than through QtClipboard.
// The samples hold CR LF breaks, leading and trailing blanks and multi-byte UTF-8, so trimming,
// line-break conversion or a Latin-1 conversion would show.
TEST(QtClipboard, HoldsExactlyTheTextLastSet) {
  QtClipboard clipboard;
  const std::string texts[] = {
      "Physical:  35328 Kb \r\nPagefile:  100 Mb \r\nTotal:  1 Kb ",
      "one line without a break",
      "  blanks around  ",
      "Speicher frei: 12\xc2\xa0MB \xe2\x80\x93 gr\xc3\xb6\xc3\x9f",
  };
  for (const std::string& text : texts) {
    clipboard.SetText(text);
    EXPECT_EQ(ClipboardText(), text);
  }
}

TEST(QtClipboard, ClearLeavesNoText) {
  QtClipboard clipboard;
  clipboard.SetText("to be cleared");
  clipboard.Clear();
  EXPECT_EQ(ClipboardText(), "");
  // Setting a text again shows that clearing does not leave the object unable to fill the
  // clipboard.
  clipboard.SetText("again");
  EXPECT_EQ(ClipboardText(), "again");
}

// Receives what the desktop services would hand to a mail program or browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QByteArray> urls;
 public slots:
  // QDesktopServices calls this by the name given to setUrlHandler, so it must remain a slot known
  // to moc. toEncoded() keeps the percent escapes visible for an exact comparison.
  void Catch(const QUrl& url) { urls.push_back(url.toEncoded()); }
};

class QtUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* scheme : {"mailto", "https"})
      QDesktopServices::setUrlHandler(scheme, &catcher, "Catch");
  }
  // The handlers are process-wide and point at catcher, which ends with the fixture, so they are
  // taken out first.
  void TearDown() override {
    for (const char* scheme : {"mailto", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  UrlCatcher catcher;
};

TEST_F(QtUrlOpenerTest, HandsTheAddressOnWithItsEscapesUntouched) {
  // Each pair holds the address as the program writes it and the encoded form expected. Raw blanks
  // become %20, while an existing %0D%0A must stay as it is and not turn into %250D%250A.
  const std::pair<const char*, const char*> cases[] = {
      {"mailto: corvane@example.org?subject=Corvane Feedback:",
       "mailto:%20corvane@example.org?subject=Corvane%20Feedback:"},
      {"mailto: corvane@example.org?subject=Corvane Bug:&body=*** CORVANE V1.0.0.0 BUGREPORT *** "
       "%0D%0A%0D%0APROBLEM DESCRIPTION:",
       "mailto:%20corvane@example.org?subject=Corvane%20Bug:&body=***%20CORVANE%20V1.0.0.0%20"
       "BUGREPORT%20***%20%0D%0A%0D%0APROBLEM%20DESCRIPTION:"},
      {"https://example.org/corvane/", "https://example.org/corvane/"},
  };
  QtUrlOpener opener;
  for (const auto& [address, handed] : cases) {
    catcher.urls.clear();
    EXPECT_TRUE(opener.Open(address)) << address;
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(catcher.urls.size(), 1u) << address;
    EXPECT_EQ(catcher.urls[0], QByteArray(handed)) << address;
  }
}

// Without a handler for its scheme the address is not taken, and the caller hears it.
TEST(QtUrlOpener, SaysWhenNothingTakesTheAddress) {
  EXPECT_FALSE(QtUrlOpener().Open("corvane-no-such-scheme:anything"));
}

TEST(MessageBox, PlainBoxUnderTheApplicationTitleWithOneOkButton) {
  Application().Title = QStringLiteral("35328 Kb Free (27%)");
  FakeModalRunner modal;
  // Starts as a value the box must not have, so the check for NoIcon cannot pass unless the
  // callback ran.
  QMessageBox::Icon icon = QMessageBox::Critical;
  std::vector<QString> buttons;
  modal.answer = [&](QDialog& dialog) {
    // The cast to a reference throws if the dialog is not a QMessageBox.
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    icon = box.icon();
    for (QAbstractButton* b : box.buttons()) buttons.push_back(b->text());
    return int(QMessageBox::Ok);
  };
  ShowMessageBox(modal, nullptr, "An application refused to terminate");
  // The title is put back before the ASSERT below, which could leave the test early.
  Application().Title = QStringLiteral("Corvane");
  ASSERT_EQ(modal.shown.size(), 1u);
  EXPECT_EQ(modal.shown[0].title, "35328 Kb Free (27%)");
  // The text as given: no full stop is added, unlike the error box.
  EXPECT_TRUE(modal.shown[0].labels.contains("An application refused to terminate"));
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(buttons, std::vector<QString>{"OK"});
}

TEST(QtModalRunner, WaitsForTheDialogAndReturnsItsResult) {
  // 1 is QDialog::Accepted, but 2 and 7 are neither accepted nor rejected, so a runner that
  // reduced the result to yes or no would fail.
  for (int result : {1, 2, 7}) {
    QDialog dialog;
    bool shownWhileRunning = false;
    // Queued before Run, this fires only once an event loop turns, so it sees the dialog as the
    // runner shows it and then ends it.
    QTimer::singleShot(0, &dialog, [&] {
      shownWhileRunning = dialog.isVisible();
      dialog.done(result);
    });
    QtModalRunner runner;
    EXPECT_EQ(runner.Run(dialog), result);
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(RealWindowServices, HandsOnTheHelpViewerItWasGiven) {
  FakeHelpViewer help;
  RealWindowServices real(help);
  WindowServices services = real.Services();
  services.Help.ShowTopic("CORVANE.HLP", 302);
  services.Help.ShowContents("CORVANE.HLP");
  // The order counts too, and a request for the contents is recorded without a topic number.
  EXPECT_EQ(help.requests, (std::vector<FakeHelpViewer::Request>{{"CORVANE.HLP", 302},
                                                                  {"CORVANE.HLP", std::nullopt}}));
}

}  // namespace

#include "WindowServicesTest.moc"
