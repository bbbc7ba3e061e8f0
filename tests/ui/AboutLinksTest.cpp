/*
 * Checks the links on the About tab by sending mouse events to their labels and comparing the
 * addresses that reach the window's fake opener. The cases cover the address contents, the error
 * box for a refused link, which gestures count as a click, and how links differ from the other
 * widgets there. The last test leaves the window out and drives the real opener, with Qt's URL
 * handlers redirected to an object that collects what it is given.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "controls/FileVersionU.h"
#include "platform/qt/QtUrlOpener.h"
#include "ui/AboutText.h"
#include "ui/MailLinks.h"

namespace {

// Each %0D%0A is an encoded line break, so a pair of them leaves an empty line after a heading.
// The blanks are left unencoded, as the window passes them to its opener.
const std::string kReportHeadings =
    " BUGREPORT *** %0D%0A%0D%0AOPERATING SYSTEM:%0D%0A%0D%0AAMOUNT OF RAM (MB):%0D%0A%0D%0A"
    "SWAP-FILE SIZE (MB):%0D%0A%0D%0APROBLEM DESCRIPTION:";

// Builds the expected address by hand rather than with the program's own function, so a change
// there shows up as a failure. The version is joined directly to the "V": "1.2.3" gives "CORVANE
// V1.2.3 BUGREPORT".
std::string ReportUrl(const std::string& headlineVersion) {
  return std::string("mailto: ") + FeedbackAddress + "?subject=Corvane Bug:&body=*** CORVANE V" +
         headlineVersion + kReportHeadings;
}

void Mouse(QWidget& target, QEvent::Type type, Qt::MouseButton button, QPoint at = {}) {
  // A point of (0,0) counts as null and so means the centre; the exact top-left corner cannot be
  // asked for.
  if (at.isNull()) at = target.rect().center();
  // Qt reports the buttons still down after the event, so a release of the one button in use has
  // none.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

void LeftClick(QWidget& target) {
  Mouse(target, QEvent::MouseButtonPress, Qt::LeftButton);
  Mouse(target, QEvent::MouseButtonRelease, Qt::LeftButton);
}

using AboutLinksTest = MainWindowTest;

TEST_F(AboutLinksTest, ReportMailCarriesTheVersionReadersValues) {
  const struct {
    const char* name;
    std::function<void(TFileVersion&)> set;
    // The version as the mail must show it: a pre-release adds "b" to the number, and a cleared
    // reader gives "N/A".
    std::string headlineVersion;
  } cases[] = {
      {"release", [](TFileVersion& v) { v.FileVersionText = "1.2.3"; v.IsPreRelease = false; }, "1.2.3"},
      {"pre-release", [](TFileVersion& v) { v.FileVersionText = "1.2.3"; v.IsPreRelease = true; }, "1.2.3b"},
      {"no version block", [](TFileVersion& v) { v.Clear(); }, "N/A"},
      {"this build's version block",
       [](TFileVersion& v) {
         v.FileName = CORVANE_BINARY;
         // Reads the built program itself, while the expected text comes from the build's macros,
         // so this case follows a version change without an edit.
         v.ReadInfo();
       },
       std::string(CORVANE_VERSION) + (CORVANE_PRERELEASE_BUILD ? "b" : "")},
  };
  TfrmMainCorvane& w = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader changes while the window is already up, so the address has to be made from its
    // values at the time of the click.
    c.set(*w.FileVer);
    outside.urls.opened.clear();
    LeftClick(*w.Form().lbReport);
    // Comparing the whole list also catches a link that opens twice.
    EXPECT_EQ(outside.urls.opened, std::vector<std::string>{ReportUrl(c.headlineVersion)});
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AboutLinksTest, FeedbackAndWebLinksOpenTheirAddresses) {
  TfrmMainCorvane& w = Start();
  const struct {
    QLabel* link;
    std::string address;
  } cases[] = {
      {w.Form().lbEmail, std::string("mailto: ") + FeedbackAddress + "?subject=Corvane Feedback:"},
      {w.Form().lbURL, WebPageAddress},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link->objectName().toStdString());
    // The opener keeps every address it was given, so the list is emptied to judge each link
    // alone.
    outside.urls.opened.clear();
    LeftClick(*c.link);
    EXPECT_EQ(outside.urls.opened, std::vector<std::string>{c.address});
  }
  // The tab shows what the links open.
  EXPECT_EQ(w.Form().lbEmail->text(), QString::fromUtf8(FeedbackAddress));
  EXPECT_EQ(w.Form().lbURL->text(), QString::fromUtf8(WebPageAddress));
  EXPECT_EQ(w.Form().lbAuthor->text(), QString::fromUtf8(AuthorName));
  EXPECT_EQ(w.Form().lbCopyright->text(), QString::fromUtf8(CopyrightLine));
}

// A link that nothing on the desktop opens says so in the error box, naming the kind
// of link; one that opens shows no box.
TEST_F(AboutLinksTest, ALinkNothingOpensSaysSo) {
  TfrmMainCorvane& w = Start();
  const struct {
    QLabel* link;
    const char* text;
  } cases[] = {
      {w.Form().lbReport, "No program on this desktop opens mailto: links."},
      {w.Form().lbEmail, "No program on this desktop opens mailto: links."},
      {w.Form().lbURL, "No program on this desktop opens https: links."},
  };
  for (const bool refuse : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.link->objectName().toStdString() + (refuse ? ", refused" : ", opened"));
      // The opener still records a refused address and only its return value changes, which is why
      // one entry is expected in both rounds.
      outside.urls.refuse = refuse;
      outside.urls.opened.clear();
      boxes.clear();
      LeftClick(*c.link);
      EXPECT_EQ(outside.urls.opened.size(), 1u);
      if (refuse) {
        // An assertion, not an expectation, because the next line reads boxes[0].
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].second, c.text);
      } else {
        EXPECT_TRUE(boxes.empty());
      }
    }
  }
}

// Runs whole gestures against one link and counts the openings. A press and a release must both be
// left-button and the release must fall inside the label; a double-click must not add an opening
// to that of its first click.
TEST_F(AboutLinksTest, OnlyALeftClickThatEndsOnTheLinkOpensIt) {
  const struct {
    const char* name;
    std::function<void(QLabel&)> gesture;
    std::size_t opens;
  } cases[] = {
      {"left click", [](QLabel& l) { LeftClick(l); }, 1},
      {"right click",
       [](QLabel& l) {
         Mouse(l, QEvent::MouseButtonPress, Qt::RightButton);
         Mouse(l, QEvent::MouseButtonRelease, Qt::RightButton);
       },
       0},
      {"pressed, then released off the link",
       [](QLabel& l) {
         Mouse(l, QEvent::MouseButtonPress, Qt::LeftButton);
         // Five pixels past the right edge at half height, so only the horizontal position puts
         // the release outside.
         Mouse(l, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(l.width() + 5, l.height() / 2));
       },
       0},
      {"release without a press", [](QLabel& l) { Mouse(l, QEvent::MouseButtonRelease, Qt::LeftButton); }, 0},
      {"double-click without a second press",
       [](QLabel& l) {
         // The first click opens the link once. The double-click event then takes the place of a
         // second press, and the release after it must not count as another click.
         LeftClick(l);
         Mouse(l, QEvent::MouseButtonDblClick, Qt::LeftButton);
         Mouse(l, QEvent::MouseButtonRelease, Qt::LeftButton);
       },
       1},
      {"double-click with a second press",
       [](QLabel& l) {
         LeftClick(l);
         // Here a second press does arrive, and the double-click that follows must cancel it, or
         // the last release would make the count 2.
         Mouse(l, QEvent::MouseButtonPress, Qt::LeftButton);
         Mouse(l, QEvent::MouseButtonDblClick, Qt::LeftButton);
         Mouse(l, QEvent::MouseButtonRelease, Qt::LeftButton);
       },
       1},
      {"two clicks", [](QLabel& l) { LeftClick(l); LeftClick(l); }, 2},
  };
  TfrmMainCorvane& w = Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    outside.urls.opened.clear();
    c.gesture(*w.Form().lbEmail);
    EXPECT_EQ(outside.urls.opened.size(), c.opens);
  }
}

// Goes through all widgets on the tab, nested ones included, so a label added later is checked
// without being listed here.
TEST_F(AboutLinksTest, OnlyTheThreeLinksLookAndActLikeLinks) {
  TfrmMainCorvane& w = Start();
  w.show();
  // childAt passes over hidden widgets, so the window must be shown and this tab in front before
  // the covering check means anything.
  w.Form().pcCorvane->setCurrentWidget(w.Form().tsAbout);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const std::vector<QWidget*> links = {w.Form().lbReport, w.Form().lbEmail, w.Form().lbURL};

  for (QWidget* widget : w.Form().tsAbout->findChildren<QWidget*>()) {
    const bool isLink = std::find(links.begin(), links.end(), widget) != links.end();
    SCOPED_TRACE(widget->objectName().toStdString());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // All three signs are needed to look like a link: underline, hand cursor and blue text.
      const bool looksLikeLink = label->font().underline() && label->cursor().shape() == Qt::PointingHandCursor &&
                                 label->palette().color(QPalette::WindowText) == QColor(Qt::blue);
      // Works both ways: a link without the look fails, and so does a plain label that has it.
      EXPECT_EQ(looksLikeLink, isLink);
    }
    if (isLink) {
      // Nothing on the tab covers the link.
      EXPECT_EQ(w.childAt(widget->mapTo(&w, widget->rect().center())), widget);
      continue;
    }
    outside.urls.opened.clear();
    // The event goes directly to this widget, so group boxes and other containers are tried as
    // well as labels.
    LeftClick(*widget);
    EXPECT_TRUE(outside.urls.opened.empty());
  }
}

// Collects what the desktop would be asked to open, in place of the browser or
// mail program, while it exists.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() {
    // Qt calls the handler by its name, so Open has to be a slot known to the meta-object system.
    // That is why the class has Q_OBJECT and the .moc file is included at the end.
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~UrlCatcher() override {
    // The handlers point at this object, so they are removed before it goes and later openings do
    // not reach it.
    for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  std::vector<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }

 private:
  static constexpr const char* kSchemes[] = {"mailto", "https"};
};

// The desktop launcher gets the address in its encoded form, and splits its command
// line at blanks. What the mail program reads after undoing the escapes must be
// what the link meant: the %0D%0A groups line breaks, the blanks blanks.
TEST(AboutLinksOpener, DesktopGetsTheSameTextWithoutABlankInIt) {
  UrlCatcher catcher;
  // The two mail addresses come from the program's own builders, so their real blanks and escapes
  // are tested; the plain web address must pass through with its meaning unchanged.
  const std::string addresses[] = {
      FeedbackMailUrl("corvane@example.org"),
      BugReportMailUrl("corvane@example.org", "1.0.0", true),
      "https://example.org/corvane/",
  };
  QtUrlOpener opener;
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    catcher.urls.clear();
    opener.Open(address);
    // Guards the urls[0] below, and fails if the opener sent nothing or asked twice.
    ASSERT_EQ(catcher.urls.size(), 1u);
    const QByteArray encoded = catcher.urls[0].toEncoded();
    EXPECT_FALSE(encoded.contains(' ')) << encoded.toStdString();
    // Undoing the escapes once on both sides makes "a b" and "a%20b" equal. An address encoded
    // twice would still differ: "%250D" becomes "%0D", where the other side has a real carriage
    // return.
    EXPECT_EQ(QByteArray::fromPercentEncoding(encoded).toStdString(),
              QByteArray::fromPercentEncoding(QByteArray::fromStdString(address)).toStdString());
  }
}

}  // namespace

#include "AboutLinksTest.moc"
