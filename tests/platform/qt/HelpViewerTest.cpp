#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/ErrorBox.h"
#include "platform/qt/HelpViewerWindow.h"
#include "platform/qt/QtHelpViewer.h"
#include "support/TempFiles.h"

namespace {

std::string Fixture(const std::string& name) { return ReadFileBytes(CORVANE_FIXTURES "/help/" + name); }

// Clicks the first link to that topic in the page, as the mouse would.
bool ClickLink(HelpViewerWindow& window, int topic) {
  const QString href = QStringLiteral("topic:%1").arg(topic);
  QTextDocument* doc = window.txtPage->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(doc);
      cursor.setPosition(fragment.position() + fragment.length() / 2);
      const QPoint at = window.txtPage->cursorRect(cursor).center();
      QWidget* viewport = window.txtPage->viewport();
      const QPointF global = viewport->mapToGlobal(at);
      QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &press);
      QApplication::sendEvent(viewport, &release);
      return true;
    }
  }
  return false;
}

// Waits until the page asked for last is shown: its file is parsed on another thread.
void Settle(const QtHelpViewer& viewer) {
  if (!QTest::qWaitFor([&] { return !viewer.Reading(); }, 20000)) ADD_FAILURE() << "the help file is still read";
}

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBoxPresenter([this](const QString&, const QString& text) { boxes.push_back(text); });
  }
  void TearDown() override { SetErrorBoxPresenter({}); }

  // The help file under its bare name in a folder that is the current directory.
  void Install(const std::string& bytes) { WriteFileBytes(dir.File("CORVANE.HLP"), bytes); }

  std::string Title() const { return viewer.Window()->lbTitle->text().toStdString(); }
  std::string Page() const { return viewer.Window()->txtPage->toPlainText().toStdString(); }
  std::optional<int> Shown() const { return viewer.Window()->ShownPage(); }

  TempDir dir;
  ScopedCurrentDir cwd{dir.Path()};
  QtHelpViewer viewer;
  std::vector<QString> boxes;
};

TEST_F(HelpViewerTest, ShowsTheAskedTopicWithItsTitleAndText) {
  Install(Fixture("small.hlp"));
  viewer.ShowTopic("CORVANE.HLP", 20);
  Settle(viewer);
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_TRUE(viewer.Window()->isVisible());
  EXPECT_TRUE(viewer.Window()->isWindow());
  EXPECT_EQ(Shown(), 20);
  EXPECT_EQ(Title(), "Second topic");
  // Markup in the file's text is text, not formatting.
  EXPECT_NE(Page().find("verbatim <b>not bold</b> & [[10]] kept"), std::string::npos) << Page();
  EXPECT_NE(Page().find("Plain text & \"quotes\", <i>not italic</i>."), std::string::npos) << Page();
  EXPECT_FALSE(viewer.Window()->btBack->isEnabled());
  EXPECT_TRUE(boxes.empty());
}

// A screen reader announces the window when it opens, and reads the page under its title.
TEST_F(HelpViewerTest, ScreenReaderFindsANamedWindowAndTheTextUnderThePageTitle) {
  Install(Fixture("small.hlp"));
  viewer.ShowTopic("CORVANE.HLP", 20);
  Settle(viewer);
  ASSERT_NE(viewer.Window(), nullptr);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(viewer.Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Corvane Help");
  QAccessibleInterface* text = QAccessible::queryAccessibleInterface(viewer.Window()->txtPage);
  EXPECT_EQ(text->text(QAccessible::Name), "Second topic");
  viewer.Window()->OpenContents();
  EXPECT_EQ(text->text(QAccessible::Name), "Contents");
}

TEST_F(HelpViewerTest, FollowsLinksAndGoesBackTheWayItCame) {
  Install(Fixture("small.hlp"));
  viewer.ShowTopic("CORVANE.HLP", 0);
  Settle(viewer);
  HelpViewerWindow& w = *viewer.Window();
  ASSERT_TRUE(ClickLink(w, 10)) << Page();
  EXPECT_EQ(Shown(), 10);
  EXPECT_EQ(Title(), "First topic");
  EXPECT_TRUE(w.btBack->isEnabled());
  ASSERT_TRUE(ClickLink(w, 20)) << Page();
  EXPECT_EQ(Title(), "Second topic");

  w.btBack->click();
  EXPECT_EQ(Title(), "First topic");
  EXPECT_TRUE(w.btBack->isEnabled());
  w.btBack->click();
  EXPECT_EQ(Title(), "Start page");
  EXPECT_FALSE(w.btBack->isEnabled());
  w.btBack->click();  // nothing left to go back to
  EXPECT_EQ(Title(), "Start page");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpViewerTest, ContentsListsTheTopicsUnderTheirHeadings) {
  Install(Fixture("small.hlp"));
  viewer.ShowContents("CORVANE.HLP");
  Settle(viewer);
  HelpViewerWindow& w = *viewer.Window();
  EXPECT_EQ(Shown(), HelpViewerWindow::ContentsPage);
  EXPECT_EQ(Title(), "Contents");
  const std::string page = Page();
  const auto start = page.find("Start"), startPage = page.find("Start page"), topics = page.find("Topics"),
             first = page.find("First topic"), second = page.find("Second topic");
  ASSERT_NE(second, std::string::npos) << page;
  EXPECT_TRUE(start < startPage && startPage < topics && topics < first && first < second) << page;

  ASSERT_TRUE(ClickLink(w, 20));
  EXPECT_EQ(Title(), "Second topic");
  w.btContents->click();
  EXPECT_EQ(Title(), "Contents");
  w.btBack->click();
  EXPECT_EQ(Title(), "Second topic");
  w.btBack->click();
  EXPECT_EQ(Title(), "Contents");
}

TEST_F(HelpViewerTest, UnknownTopicsOpenTheContents) {
  Install(Fixture("damaged-crlf.hlp"));
  const int unknown[] = {3, 99, -1, 2147483647};
  for (int topic : unknown) {
    SCOPED_TRACE(topic);
    viewer.ShowTopic("CORVANE.HLP", topic);
    Settle(viewer);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_EQ(Shown(), HelpViewerWindow::ContentsPage);
    EXPECT_EQ(Title(), "Contents");
    EXPECT_NE(Page().find("Two"), std::string::npos);
  }
  // The link of the damaged file to a topic it lacks leads there too.
  viewer.ShowTopic("CORVANE.HLP", 1);
  Settle(viewer);
  EXPECT_EQ(Title(), "One");
  ASSERT_TRUE(ClickLink(*viewer.Window(), 99));
  EXPECT_EQ(Title(), "Contents");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpViewerTest, NothingToShowOpensNoWindowAndSaysNothing) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}},
      {"empty", [](const std::string& p) { WriteFileBytes(p, ""); }},
      {"comments only", [](const std::string& p) { WriteFileBytes(p, "# a help file\n\n# to come\n"); }},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    ScopedCurrentDir in(folder.Path());
    c.make(folder.File("CORVANE.HLP"));
    QtHelpViewer fresh;
    fresh.ShowTopic("CORVANE.HLP", 1);
    Settle(fresh);
    fresh.ShowContents("CORVANE.HLP");
    Settle(fresh);
    EXPECT_EQ(fresh.Window(), nullptr);
  }
  EXPECT_TRUE(boxes.empty());
}

// A damaged file says what is wrong with it below its contents, also when nothing of
// it can be shown and when it is too large to be read whole.
TEST_F(HelpViewerTest, ContentsPageListsTheFileProblems) {
  std::string tooLarge = "@topic 1 One\ntext\n";
  while (tooLarge.size() <= 4 * 1024 * 1024) tooLarge += "# padding\n";
  // The line that crosses 4 MiB, the first not read.
  const int firstUnread = static_cast<int>(std::count(tooLarge.begin(), tooLarge.begin() + 4 * 1024 * 1024, '\n')) + 1;
  std::string junk;
  for (int i = 0; i < 250; ++i) junk += "junk\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> listed;  // in this order, after the contents
    const char* notListed;
  };
  const Case cases[] = {
      {"damaged", Fixture("damaged-crlf.hlp"),
       {"Two", "Problems in this help file", "Line 1: text outside a topic", "Line 4: link to missing topic 99",
        "Line 13: \"[[\" without \"]]\""},
       nullptr},
      {"no topic in it", "just some text\n@note\n",
       {"Problems in this help file", "Line 1: text outside a topic",
        "Line 2: unknown line \"@note\"; skipped up to the next \"@\" line"},
       nullptr},
      {"far too large", tooLarge + "@topic 2 Unread\n",
       {"One", "Problems in this help file",
        "Line " + std::to_string(firstUnread) + ": the file is larger than 4 MiB; skipped from here on"},
       "Unread"},
      {"a problem on nearly every line: the first hundred listed", junk,
       {"Line 1: text outside a topic", "Line 100: text outside a topic", "and 150 more"}, "Line 101:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(c.bytes);
    viewer.ShowContents("CORVANE.HLP");
    Settle(viewer);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_EQ(Title(), "Contents");
    const std::string page = Page();
    std::size_t at = 0;
    for (const std::string& line : c.listed) {
      at = page.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << " in\n" << page;
    }
    if (c.notListed != nullptr) {
      EXPECT_EQ(page.find(c.notListed), std::string::npos) << page;
    }
  }
  // What is sound in the too-large file is there to read.
  Install(tooLarge);
  viewer.ShowTopic("CORVANE.HLP", 1);
  Settle(viewer);
  EXPECT_EQ(Title(), "One");
  EXPECT_EQ(Page(), "text");
  EXPECT_TRUE(boxes.empty());
}

// Contents of tens of thousands of topics: the first lines of the file's contents,
// each under its own topic's title in the contents' order, then how many topics are
// left out. Headings count among the lines listed.
TEST_F(HelpViewerTest, LargeContentsListTheirFirstLinesAndCountTheRest) {
  constexpr int kListed = static_cast<int>(HelpViewerWindow::ContentsListed);
  // Topics numbered 7 apart, titled after their place; in the file in reverse order.
  const auto topics = [](int count) {
    std::string text;
    for (int i = count - 1; i >= 0; --i) text += "@topic " + std::to_string(i * 7) + " T" + std::to_string(i) + "\n";
    return text;
  };
  const auto contents = [](int headings, int count) {
    std::string text = "@contents\n";
    for (int i = 0; i < headings; ++i) text += "Heading " + std::to_string(i) + "\n";
    for (int i = 0; i < count; ++i) text += std::to_string(i * 7) + "\n";
    return text;
  };
  // count lines "<prefix><n>", n going from first by step.
  const auto lines = [](const char* prefix, int first, int count, int step = 1) {
    std::string text;
    for (int k = 0; k < count; ++k) text += prefix + std::to_string(first + k * step) + "\n";
    return text;
  };
  const auto more = [](int count) {
    return "and " + std::to_string(count) + " more topic" + (count == 1 ? "" : "s") + ", not listed here\n";
  };
  struct Case {
    const char* what;
    std::string file;
    std::string page;  // what the contents page says
  };
  const Case cases[] = {
      {"as many as are listed", contents(0, kListed) + topics(kListed), lines("T", 0, kListed)},
      {"one more", contents(0, kListed + 1) + topics(kListed + 1), lines("T", 0, kListed) + more(1)},
      {"20,000 in the contents", contents(0, 20000) + topics(20000), lines("T", 0, kListed) + more(20000 - kListed)},
      {"20,000 without contents, in file order", topics(20000),
       lines("T", 19999, kListed, -1) + more(20000 - kListed)},
      {"headings fill the list", contents(kListed + 10, 5) + topics(5), lines("Heading ", 0, kListed) + more(5)},
      {"headings only past the list", contents(kListed + 10, 0) + topics(1), lines("Heading ", 0, kListed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(c.file);
    viewer.ShowContents("CORVANE.HLP");
    Settle(viewer);
    ASSERT_NE(viewer.Window(), nullptr);
    ASSERT_EQ(Page() + "\n", c.page);
  }

  // One list to the eye: every line the same distance below the one before.
  Install(contents(0, 20000) + topics(20000));
  viewer.ShowContents("CORVANE.HLP");
  Settle(viewer);
  QTextDocument* doc = viewer.Window()->txtPage->document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  const qreal step = layout->blockBoundingRect(doc->findBlockByNumber(1)).top() -
                     layout->blockBoundingRect(doc->findBlockByNumber(0)).top();
  EXPECT_GT(step, 0);
  for (QTextBlock block = doc->begin().next(); block.isValid() && block.blockNumber() < kListed;
       block = block.next()) {
    const qreal gap = layout->blockBoundingRect(block).top() - layout->blockBoundingRect(block.previous()).top();
    ASSERT_EQ(gap, step) << "line " << block.blockNumber();
  }
  ASSERT_TRUE(ClickLink(*viewer.Window(), 7 * (kListed - 1)));
  EXPECT_EQ(Title(), "T" + std::to_string(kListed - 1));
  // A topic left out of the list is still there to link to.
  viewer.ShowTopic("CORVANE.HLP", 7 * 19999);
  Settle(viewer);
  EXPECT_EQ(Title(), "T19999");
}

// A topic of many thousand links or a whole file's text: the page shows its beginning,
// up to the last character or link that fits, then how much of the topic it leaves out.
TEST_F(HelpViewerTest, LongTopicShowsItsBeginningAndCountsTheRest) {
  constexpr std::size_t kLinks = HelpViewerWindow::TopicLinksShown;
  constexpr std::size_t kCharacters = HelpViewerWindow::TopicCharactersShown;
  // Topic 1 links to topics 2 to 51 in turn, one "x" a line: the lines make one
  // paragraph of links with a blank between each two.
  const auto linking = [](std::size_t links) {
    std::string text = "@topic 1 Links\n";
    for (std::size_t i = 0; i < links; ++i) text += "[[" + std::to_string(i % 50 + 2) + "|x]]\n";
    for (int i = 2; i < 52; ++i) text += "@topic " + std::to_string(i) + " T" + std::to_string(i) + "\n";
    return text;
  };
  // Topic 1 holds lines of "äöüabcdef" as written: ten characters a line with its
  // line end (none after the last), the first three of two bytes each.
  const auto text = [](std::size_t lines) {
    std::string body = "@topic 1 Text\n";
    for (std::size_t i = 0; i < lines; ++i) body += "| äöüabcdef\n";
    return body;
  };
  // The first 49,999 characters of that text.
  std::string beginning;
  for (std::size_t i = 0; i < kCharacters / 10; ++i) beginning += "äöüabcdef\n";
  beginning.pop_back();
  struct Case {
    const char* what;
    std::string file;
    std::size_t linksShown;  // links on the page
    bool text;               // the page begins with `beginning`
    const char* rest;        // the page's last line; none when all is shown
  };
  const Case cases[] = {
      {"as many links as are shown", linking(kLinks), kLinks, false, nullptr},
      {"one link more", linking(kLinks + 1), kLinks, false,
       "and 1 more character of this topic with 1 link, not shown here"},
      // 3.6 MB: the last link left out and the blanks between those left out.
      {"400,000 links", linking(400000), kLinks, false,
       "and 797999 more characters of this topic with 399000 links, not shown here"},
      {"as much text as is shown", text(kCharacters / 10), 0, true, nullptr},
      {"half a MB of text", text(40000), 0, true, "and 349999 more characters of this topic, not shown here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install(c.file);
    viewer.ShowTopic("CORVANE.HLP", 1);
    Settle(viewer);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_EQ(Shown(), 1);
    const std::string page = Page();
    const std::size_t lastLine = page.rfind('\n');
    const std::string last = lastLine == std::string::npos ? page : page.substr(lastLine + 1);
    if (c.rest != nullptr) {
      EXPECT_EQ(last, c.rest);
    } else {
      EXPECT_EQ(last.find("not shown here"), std::string::npos) << last;
    }
    std::size_t links = 0;
    QTextDocument* doc = viewer.Window()->txtPage->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) links += it.fragment().charFormat().isAnchor();
    EXPECT_EQ(links, c.linksShown);
    if (c.text) {
      EXPECT_EQ(page.substr(0, beginning.size()), beginning);
    }
  }
  // The last link shown leads on.
  Install(linking(400000));
  viewer.ShowTopic("CORVANE.HLP", 1);
  Settle(viewer);
  ASSERT_TRUE(ClickLink(*viewer.Window(), static_cast<int>((kLinks - 1) % 50 + 2)));
  EXPECT_EQ(Title(), "T" + std::to_string((kLinks - 1) % 50 + 2));
  EXPECT_TRUE(boxes.empty());
}

// A file at the size cap takes seconds to parse: a request returns at once, the window
// goes on, and the page comes once the file is parsed. The parsed file is kept while
// the file stays as it was, so that the next page shows at once.
TEST_F(HelpViewerTest, FileIsParsedOffTheWindowsThreadAndKeptWhileUnchanged) {
  std::string large;
  for (int i = 0; i < 270000; ++i) large += "@topic " + std::to_string(i) + " T" + std::to_string(i) + "\n";
  const auto install = [&](const std::string& bytes, time_t modified) {
    Install(bytes);
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.File("CORVANE.HLP").c_str(), times, 0), 0);
  };
  install(large, 1000000000);
  viewer.ShowContents("CORVANE.HLP");
  EXPECT_TRUE(viewer.Reading());
  EXPECT_EQ(viewer.Window(), nullptr);
  // Asked for again while it is read: the last request's page, from the same parse.
  viewer.ShowTopic("CORVANE.HLP", 123456);
  Settle(viewer);
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_EQ(Title(), "T123456");

  viewer.ShowContents("CORVANE.HLP");
  EXPECT_FALSE(viewer.Reading());
  EXPECT_EQ(Title(), "Contents");

  // The same size and another time: written since, read again.
  std::string changed = large;
  changed.replace(changed.find(" T123456\n"), 8, " U123456");
  install(changed, 1000000001);
  viewer.ShowTopic("CORVANE.HLP", 123456);
  EXPECT_TRUE(viewer.Reading());
  EXPECT_EQ(Title(), "Contents");
  Settle(viewer);
  EXPECT_EQ(Title(), "U123456");

  // Another file asked for while one is read: its page, and the first file's page never
  // comes after it. Nor does the page of a viewer gone meanwhile.
  TempDir elsewhere;
  WriteFileBytes(elsewhere.File("CORVANE.HLP"), Fixture("small.hlp"));
  install(large, 1000000002);
  {
    QtHelpViewer gone;
    gone.ShowContents("CORVANE.HLP");
    EXPECT_TRUE(gone.Reading());
  }
  viewer.ShowContents("CORVANE.HLP");
  viewer.ShowTopic(elsewhere.File("CORVANE.HLP"), 20);
  Settle(viewer);
  EXPECT_EQ(Title(), "Second topic");
  // A parse of the same file started after both ends after them, or nearly so.
  QtHelpViewer later;
  later.ShowContents("CORVANE.HLP");
  Settle(later);
  QApplication::processEvents();
  EXPECT_EQ(Title(), "Second topic");
  EXPECT_EQ(Shown(), 20);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HelpViewerTest, FifoOfThatNameIsNotOpened) {
  ASSERT_EQ(::mkfifo(dir.File("CORVANE.HLP").c_str(), 0600), 0);
  // Opening it would wait for a writer that never comes: the alarm ends that wait.
  const int shown = RunInChild([] {
    ::alarm(10);
    QtHelpViewer other;
    other.ShowTopic("CORVANE.HLP", 1);
    Settle(other);
    return other.Window() != nullptr ? 1 : 0;
  });
  EXPECT_EQ(shown, 0);
}

TEST_F(HelpViewerTest, UnreadableFileShowsNothing) {
  Install(Fixture("small.hlp"));
  ASSERT_EQ(::chmod(dir.File("CORVANE.HLP").c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  // Root reads any file; a user without the right cannot.
  const int shown = RunInChild(
      [&] {
        QtHelpViewer other;
        other.ShowTopic(dir.File("CORVANE.HLP"), 10);
        Settle(other);
        return other.Window() != nullptr ? 1 : 0;
      },
      true);
  EXPECT_EQ(shown, 0);
}

TEST_F(HelpViewerTest, OneWindowIsReusedAndKeepsItsWayBackWhileOpen) {
  Install(Fixture("small.hlp"));
  viewer.ShowTopic("CORVANE.HLP", 10);
  Settle(viewer);
  HelpViewerWindow* first = viewer.Window();
  viewer.ShowTopic("CORVANE.HLP", 20);
  Settle(viewer);
  EXPECT_EQ(viewer.Window(), first);
  EXPECT_EQ(Title(), "Second topic");
  // Asking for the page already shown adds no step back.
  viewer.ShowTopic("CORVANE.HLP", 20);
  Settle(viewer);
  first->btBack->click();
  EXPECT_EQ(Title(), "First topic");
  EXPECT_FALSE(first->btBack->isEnabled());

  // Closed by the user, the next request starts afresh in the same window.
  viewer.ShowTopic("CORVANE.HLP", 20);
  Settle(viewer);
  first->close();
  EXPECT_FALSE(first->isVisible());
  viewer.ShowTopic("CORVANE.HLP", 0);
  Settle(viewer);
  EXPECT_EQ(viewer.Window(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(Title(), "Start page");
  EXPECT_FALSE(first->btBack->isEnabled());
}

TEST_F(HelpViewerTest, FileIsReadAnewForEveryRequest) {
  Install(Fixture("small.hlp"));
  viewer.ShowTopic("CORVANE.HLP", 10);
  Settle(viewer);
  Install("@topic 10 Rewritten\nNew text.\n");
  viewer.ShowTopic("CORVANE.HLP", 10);
  Settle(viewer);
  EXPECT_EQ(Title(), "Rewritten");
  EXPECT_EQ(Page(), "New text.");
  // The file gone, the window stays as it was.
  std::filesystem::remove(dir.File("CORVANE.HLP"));
  viewer.ShowContents("CORVANE.HLP");
  Settle(viewer);
  EXPECT_EQ(Title(), "Rewritten");
}

TEST_F(HelpViewerTest, BareNameIsLookedUpInTheCurrentDirectory) {
  Install(Fixture("small.hlp"));
  TempDir elsewhere;
  WriteFileBytes(elsewhere.File("CORVANE.HLP"), "@topic 10 Elsewhere\ntext\n");
  {
    ScopedCurrentDir in(elsewhere.Path());
    viewer.ShowTopic("CORVANE.HLP", 10);
    Settle(viewer);
    EXPECT_EQ(Title(), "Elsewhere");
  }
  viewer.ShowTopic("CORVANE.HLP", 10);
  Settle(viewer);
  EXPECT_EQ(Title(), "First topic");
}

TEST_F(HelpViewerTest, WindowStaysAboveItsOwnerAndGoesWithIt) {
  Install(Fixture("small.hlp"));
  auto owner = std::make_unique<QWidget>();
  QtHelpViewer owned(owner.get());
  owned.ShowTopic("CORVANE.HLP", 10);
  Settle(owned);
  ASSERT_NE(owned.Window(), nullptr);
  EXPECT_TRUE(owned.Window()->isWindow());
  EXPECT_EQ(owned.Window()->parentWidget(), owner.get());
  owner.reset();
  EXPECT_EQ(owned.Window(), nullptr);
  // A request after the owner is gone opens a window of its own.
  owned.ShowTopic("CORVANE.HLP", 20);
  Settle(owned);
  ASSERT_NE(owned.Window(), nullptr);
  EXPECT_EQ(owned.Window()->lbTitle->text(), "Second topic");
  EXPECT_EQ(owned.Window()->parentWidget(), nullptr);
}

// The shipped file in the viewer: each number the program asks for shows its own
// topic, never the contents.
TEST_F(HelpViewerTest, ShippedFileHasAPageForEveryNumberTheProgramAsksFor) {
  const std::string shipped = (std::filesystem::path(CORVANE_BINARY).parent_path() / "CORVANE.HLP").string();
  std::vector<int> numbers = {0, 1, 3, 4, 5, 6, 7, 302};
  for (int n = 101; n <= 115; ++n) numbers.push_back(n);
  for (int n : numbers) {
    SCOPED_TRACE(n);
    viewer.ShowTopic(shipped, n);
    Settle(viewer);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_EQ(Shown(), n);
    EXPECT_NE(Title(), "Contents");
    EXPECT_GE(Page().size(), 100u);
  }
  viewer.ShowContents(shipped);
  Settle(viewer);
  EXPECT_EQ(Title(), "Contents");
  EXPECT_NE(Page().find("Copyright and Disclaimer"), std::string::npos);
}

}  // namespace
