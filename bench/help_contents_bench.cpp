// Opening a hostile help file: 1,000, 50,000 and 270,000 topics, each time as a ratio
// to reading the same file's bytes in the same run, and the memory each stage keeps as
// a ratio to the file's size. Three shapes: a contents block that lists every topic (the
// contents page looks up each entry's title), one topic that links to every topic
// twice (its links are deduplicated), and one topic of a line of text for every topic.
// The stages are the parse, the contents page and topic 0's page. A time ratio that
// stays flat from one size to the next is linear; a quadratic stage's ratio grows with
// the size (fiftyfold from 1,000 to 50,000 topics). The contents page lists a bounded
// number of lines and a topic's page shows a bounded part of the topic, so their time
// and memory stay the same from 50,000 topics on.
#include <malloc.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBrowser>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BestTime.h"
#include "platform/HelpFile.h"
#include "platform/linux/WholeFile.h"
#include "platform/qt/HelpViewerWindow.h"

namespace {

std::string ContentsShape(int topics) {
  std::string text = "@contents\nEvery topic\n";
  for (int i = topics - 1; i >= 0; --i) text += std::to_string(i) + "\n";
  for (int i = 0; i < topics; ++i) text += "@topic " + std::to_string(i) + " T" + std::to_string(i) + "\n";
  return text;
}

std::string LinksShape(int topics) {
  std::string text = "@topic 0 Links\n";
  for (int i = 0; i < topics; ++i) text += "[[" + std::to_string(i) + "]]\n";
  for (int i = topics - 1; i >= 0; --i) text += "[[" + std::to_string(i) + "|x]]\n";
  for (int i = 1; i < topics; ++i) text += "@topic " + std::to_string(i) + " T\n";
  return text;
}

std::string TextShape(int topics) {
  std::string text = "@topic 0 Text\n";
  for (int i = 0; i < topics; ++i) text += "Some text.\n";
  return text;
}

// The bytes the process holds from malloc now.
double HeldBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// What the help keeps once `step` is done, in bytes.
template <typename Step>
double KeptBy(Step step) {
  const double before = HeldBytes();
  step();
  return HeldBytes() - before;
}

// The page laid out whole, as showing it in the window does.
double LaidOutHeight(HelpViewerWindow& window) {
  return window.txtPage->document()->documentLayout()->documentSize().height();
}

void Measure(const char* shape, int topics, const std::string& text, const std::string& path, int rounds) {
  std::ofstream(path, std::ios::binary) << text;
  std::size_t sink = 0;
  const double read = BestTime(rounds, [&] { sink += ReadWholeFile(path).size(); });
  const double parse = BestTime(rounds, [&] { sink += ParseHelpFile(text).Topics.size(); });
  HelpViewerWindow window;
  window.SetHelpFile(std::make_shared<const HelpFile>(ParseHelpFile(text)));
  // Shown, so that its page has a width to be laid out in.
  window.show();
  QApplication::processEvents();
  double height = 0;
  // A page set is what the window waits for: Qt lays out the rest of a long page
  // bit by bit while the window goes on. Laid out whole is the most it can cost.
  const auto page = [&](auto open, bool whole) {
    return BestTime(rounds, [&] {
      window.ForgetHistory();
      open();
      if (whole) height += LaidOutHeight(window);
    });
  };
  const auto contents = [&] { window.OpenContents(); };
  const auto topic = [&] { window.OpenTopic(0); };
  const double contentsSet = page(contents, false), contentsWhole = page(contents, true);
  const double topicSet = page(topic, false), topicWhole = page(topic, true);
  // Memory: the parsed file, and each page laid out whole (the page before it goes).
  const auto size = static_cast<double>(text.size());
  HelpFile parsed;
  const double parsedBytes = KeptBy([&] { parsed = ParseHelpFile(text); });
  window.ForgetHistory();
  window.OpenTopic(1);
  const double contentsBytes = KeptBy([&] {
    window.OpenContents();
    height += LaidOutHeight(window);
  });
  window.OpenTopic(1);
  const double topicBytes = KeptBy([&] {
    window.OpenTopic(0);
    height += LaidOutHeight(window);
  });
  std::printf("%-8s %6d topics %5.2f MiB  read %6.3f ms  parse %8.1f ms (x%6.0f) keeps %6.1f MiB (x%5.1f)  "
              "contents page set %8.1f ms (x%6.0f), laid out %8.1f ms (x%6.0f), keeps %6.1f MiB (x%5.1f)  "
              "topic 0 page set %8.1f ms (x%6.0f), laid out %8.1f ms (x%6.0f), keeps %6.1f MiB (x%5.1f)%s\n",
              shape, topics, size / 1048576, read * 1e3, parse * 1e3, parse / read, parsedBytes / 1048576,
              parsedBytes / size, contentsSet * 1e3, contentsSet / read, contentsWhole * 1e3, contentsWhole / read,
              contentsBytes / 1048576, contentsBytes / size, topicSet * 1e3, topicSet / read, topicWhole * 1e3,
              topicWhole / read, topicBytes / 1048576, topicBytes / size, sink == 0 || height <= 0 ? "!" : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  char dir[] = "/tmp/corvane-bench-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return 1;
  const std::string path = std::string(dir) + "/CORVANE.HLP";
  for (const int topics : {1000, 50000, 270000}) {
    const int rounds = topics > 100000 ? 3 : 5;
    Measure("contents", topics, ContentsShape(topics), path, rounds);
    Measure("links", topics, LinksShape(topics), path, rounds);
    Measure("text", topics, TextShape(topics), path, rounds);
  }
  ::unlink(path.c_str());
  ::rmdir(dir);
  return 0;
}
