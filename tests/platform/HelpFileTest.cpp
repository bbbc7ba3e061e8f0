/*
 * Checks how a help text in its own small markup is parsed into topics, a contents list and a list
 * of problems. In the table tests each input text is parsed, the result is flattened into one
 * string by Describe, and that string is compared with the expected one, so a change to any part
 * shown there makes the case fail. Damage in the text is expected to come back as problems next to
 * the topics that could still be read, not as an exception. The later tests look at the parsed
 * structures directly, at the plain text of a topic, and at excerpts cut to a number of characters
 * and links.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HelpFile.h"
#include "support/TempFiles.h"

namespace {

// The whole parse on a few lines: each topic with its blocks ([P]aragraph, [I]tem,
// [V]erbatim) and links as {number:text}, then its links, the contents and the problems.
std::string Describe(const HelpFile& file) {
  // Spans are written without a mark between them, so two neighbouring plain spans would look like
  // one here. A test that depends on the split has to look at Spans itself, as the large file test
  // does.
  std::string out;
  for (const HelpTopic& topic : file.Topics) {
    out += "topic " + std::to_string(topic.Number) + " \"" + topic.Title + "\"";
    for (const HelpBlock& block : topic.Body) {
      out += block.Kind == HelpBlockKind::Paragraph ? " [P]" : block.Kind == HelpBlockKind::Item ? " [I]" : " [V]";
      // The test is whether a link is present, not what its number is, because 0 is a valid topic
      // number.
      for (const HelpSpan& span : block.Spans)
        out += span.Link ? "{" + std::to_string(*span.Link) + ":" + span.Text + "}" : span.Text;
    }
    // A topic without links gets no arrow at all, so expected strings must leave it out too.
    if (!topic.Links.empty()) {
      out += " ->";
      for (int link : topic.Links) out += " " + std::to_string(link);
    }
    out += "\n";
  }
  // An empty contents list writes no line. That is how a case tells an empty "@contents" block
  // from a missing one, which lists the topics in file order.
  if (!file.Contents.empty()) {
    out += "contents:";
    for (const HelpContentsEntry& entry : file.Contents)
      out += entry.Topic ? " " + std::to_string(*entry.Topic) : " (" + entry.Heading + ")";
    out += "\n";
  }
  for (const HelpProblem& problem : file.Problems)
    out += "line " + std::to_string(problem.Line) + ": " + problem.Message + "\n";
  return out;
}

// Makes line ends visible, so that the traced input of a failed case stays on one line and LF can
// be told from CRLF. Other control characters, such as tabs, pass unchanged.
std::string Show(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

// One row of a table: a description for the trace, the help text to parse, and the exact output of
// Describe for it, including the order of the problems.
struct Case {
  const char* what;
  std::string text;
  std::string expected;
};

// Taking the array by reference lets N be deduced, so a row can be added to a table without
// keeping a count in step.
template <std::size_t N>
void CheckAll(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + Show(c.text));
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
    EXPECT_EQ(Describe(ParseHelpFile(c.text)), c.expected);
  }
}

// Without an "@contents" block the contents name the topics in file order, hence the "contents: 3"
// in nearly every row. Verbatim lines in a row form one block joined by line ends: "|  two  blanks
// ", "|" and "|x" lose the bar and at most one blank and become " two  blanks ", "" and "x".
// Paragraph and item lines are joined with a single blank instead, while blanks inside a line stay
// as written.
TEST(HelpFile, BodiesAreSplitIntoParagraphsItemsAndVerbatimLines) {
  const Case cases[] = {
      {"empty file", "", ""},
      {"comments and blank lines only", "# one\n\n   \n# two", ""},
      {"one paragraph", "@topic 3 Title\ntext\n", "topic 3 \"Title\" [P]text\ncontents: 3\n"},
      {"no line end at the end", "@topic 3 Title\ntext", "topic 3 \"Title\" [P]text\ncontents: 3\n"},
      {"a topic without body", "@topic 3 Title\n", "topic 3 \"Title\"\ncontents: 3\n"},
      {"lines of a paragraph are joined, blanks around them dropped",
       "@topic 3 T\n  first  line \n\tsecond\n\n\nthird\n", "topic 3 \"T\" [P]first  line second [P]third\ncontents: 3\n"},
      {"items run on until a blank line or the next item",
       "@topic 3 T\nintro\n- a\n  more of a\n- b\nstill b\n\nafter\n",
       "topic 3 \"T\" [P]intro [I]a more of a [I]b still b [P]after\ncontents: 3\n"},
      {"an item whose text starts on the next line", "@topic 3 T\n- \nlater\n", "topic 3 \"T\" [I]later\ncontents: 3\n"},
      {"a dash without a blank is text", "@topic 3 T\n-5 degrees\n", "topic 3 \"T\" [P]-5 degrees\ncontents: 3\n"},
      {"verbatim lines keep their blanks, lose one after the bar",
       "@topic 3 T\ntext\n|  two  blanks \n|\n|x\nnext\n", "topic 3 \"T\" [P]text [V] two  blanks \n\nx [P]next\ncontents: 3\n"},
      {"a comment inside a paragraph does not end it", "@topic 3 T\na\n# note\nb\n",
       "topic 3 \"T\" [P]a b\ncontents: 3\n"},
      {"a comment line only at the start of a line", "@topic 3 T\n C# is a language\n",
       "topic 3 \"T\" [P]C# is a language\ncontents: 3\n"},
      {"title blanks and tabs", "@topic\t3\t  A  title  \nx\n", "topic 3 \"A  title\" [P]x\ncontents: 3\n"},
      {"numbers with leading zeros and the largest one", "@topic 007 Seven\n@topic 2147483647 Big\n",
       "topic 7 \"Seven\"\ntopic 2147483647 \"Big\"\ncontents: 7 2147483647\n"},
  };
  CheckAll(cases);
}

// A bare link shows the title of its target, even when that topic comes later, so titles can only
// be filled in once the whole file is known. A missing target gives "topic 6" as the text. The
// list after the arrow holds each target once by first mention: links to 2, 2 and 1 give "2 1". An
// opening "[[" that meets another "[[" before its "]]" stays text, and the inner one still becomes
// a link.
TEST(HelpFile, LinksNameTheirTopicAndAreCheckedAgainstTheFile) {
  const Case cases[] = {
      {"text and bare links, each target once in the list",
       "@topic 1 One\nsee [[2|the second]], [[2]] and [[1]].\n@topic 2 Two\n",
       "topic 1 \"One\" [P]see {2:the second}, {2:Two} and {1:One}. -> 2 1\ntopic 2 \"Two\"\ncontents: 1 2\n"},
      {"a link to a topic further down in the file", "@topic 1 One\n[[9]]\n@topic 9 Nine\n",
       "topic 1 \"One\" [P]{9:Nine} -> 9\ntopic 9 \"Nine\"\ncontents: 1 9\n"},
      {"blanks inside the brackets", "@topic 1 One\n[[ 1 |  me  ]]\n", "topic 1 \"One\" [P]{1:me} -> 1\ncontents: 1\n"},
      {"a link broken over two lines", "@topic 1 One\nsee [[1|this\ntopic]] now\n",
       "topic 1 \"One\" [P]see {1:this topic} now -> 1\ncontents: 1\n"},
      {"a link to a missing topic stays a link and is reported",
       "@topic 1 One\n\nfirst\n\nsee [[5|five]] or [[6]]\n",
       "topic 1 \"One\" [P]first [P]see {5:five} or {6:topic 6} -> 5 6\ncontents: 1\n"
       "line 5: link to missing topic 5\nline 5: link to missing topic 6\n"},
      {"no number in the brackets", "@topic 1 One\na [[x|y]] b [[|z]] c [[-1]]\n",
       "topic 1 \"One\" [P]a [[x|y]] b [[|z]] c [[-1]]\ncontents: 1\n"
       "line 2: link without a topic number: [[x|y]]\nline 2: link without a topic number: [[|z]]\n"
       "line 2: link without a topic number: [[-1]]\n"},
      {"brackets that are never closed", "@topic 1 One\nsee [[1|this and [[1]] too\n",
       "topic 1 \"One\" [P]see [[1|this and {1:One} too -> 1\ncontents: 1\nline 2: \"[[\" without \"]]\"\n"},
      {"the last brackets never closed", "@topic 1 One\n[[1]] and [[1\n",
       "topic 1 \"One\" [P]{1:One} and [[1 -> 1\ncontents: 1\nline 2: \"[[\" without \"]]\"\n"},
      {"no links in verbatim lines", "@topic 1 One\n| [[5]] [[\n",
       "topic 1 \"One\" [V][[5]] [[\ncontents: 1\n"},
      {"a link in the title is plain text", "@topic 1 See [[2]]\n", "topic 1 \"See [[2]]\"\ncontents: 1\n"},
  };
  CheckAll(cases);
}

// A rejected "@" line takes its body with it: the lines up to the next "@" line are dropped
// without a "text outside a topic" of their own. Of two topics with one number the first wins.
// Numbers are plain decimal digits that fit an int, so 2147483648, one past the largest, is
// refused just like "-5", "5x" and "0x10".
TEST(HelpFile, DamagedPartsAreSkippedAndReported) {
  const Case cases[] = {
      {"text before the first topic", "junk\n\n more junk\n# fine\n@topic 1 One\nx\n",
       "topic 1 \"One\" [P]x\ncontents: 1\nline 1: text outside a topic\nline 3: text outside a topic\n"},
      {"a second topic of the same number",
       "@topic 1 One\nfirst\n@topic 1 Again\nsecond\n@topic 2 Two\n",
       "topic 1 \"One\" [P]first\ntopic 2 \"Two\"\ncontents: 1 2\nline 3: topic 1 is already on line 1; this one is skipped\n"},
      {"an unknown @ line skips its block",
       "@topic 1 One\na\n@note x\nb\n@topics 2 Two\nc\n@ 3 Three\nd\n@topic 4 Four\ne\n",
       "topic 1 \"One\" [P]a\ntopic 4 \"Four\" [P]e\ncontents: 1 4\n"
       "line 3: unknown line \"@note\"; skipped up to the next \"@\" line\n"
       "line 5: unknown line \"@topics\"; skipped up to the next \"@\" line\n"
       "line 7: unknown line \"@\"; skipped up to the next \"@\" line\n"},
      {"a header without number or title",
       "@topic\n@topic Title\n@topic 5\n@topic -5 Minus\n@topic 5x Five\n@topic 2147483648 Big\n@topic 0x10 Hex\nbody\n",
       "line 1: \"@topic\" needs a topic number and a title; topic skipped\n"
       "line 2: \"@topic\" needs a topic number and a title; topic skipped\n"
       "line 3: \"@topic\" needs a topic number and a title; topic skipped\n"
       "line 4: \"@topic\" needs a topic number and a title; topic skipped\n"
       "line 5: \"@topic\" needs a topic number and a title; topic skipped\n"
       "line 6: \"@topic\" needs a topic number and a title; topic skipped\n"
       "line 7: \"@topic\" needs a topic number and a title; topic skipped\n"},
      {"a directive must start its line", "@topic 1 One\n @topic 2 Two\n",
       "topic 1 \"One\" [P]@topic 2 Two\ncontents: 1\n"},
  };
  CheckAll(cases);
}

// The first character of a contents line decides its kind: a digit means a topic number is
// required, anything else makes a heading. So "12x" is reported instead of turning into a heading,
// and 99999999999 is reported because it is out of range.
TEST(HelpFile, ContentsListHeadingsAndExistingTopics) {
  const Case cases[] = {
      {"headings and topics in the order written, notes after a number ignored",
       "@contents\nFirst part\n2 the second\n\n  1\nSecond part\n@topic 1 One\n@topic 2 Two\n",
       "topic 1 \"One\"\ntopic 2 \"Two\"\ncontents: (First part) 2 1 (Second part)\n"},
      {"a missing topic is left out and reported", "@topic 1 One\n@contents\n1\n7 gone\n",
       "topic 1 \"One\"\ncontents: 1\nline 4: contents name missing topic 7\n"},
      {"a word that starts with a digit but is no number", "@contents\n12x\n99999999999\n1\n@topic 1 One\n",
       "topic 1 \"One\"\ncontents: 1\nline 2: \"12x\" is no topic number\nline 3: \"99999999999\" is no topic number\n"},
      {"two contents blocks add up", "@contents\n1\n@topic 1 One\n@topic 2 Two\n@contents\n2\n",
       "topic 1 \"One\"\ntopic 2 \"Two\"\ncontents: 1 2\n"},
      {"an empty contents block lists nothing", "@contents\n@topic 1 One\n", "topic 1 \"One\"\n"},
  };
  CheckAll(cases);
}

TEST(HelpFile, LineEndingsAndByteOrderMarkDoNotChangeTheResult) {
  const std::string lf = "@contents\nPart\n1\n@topic 1 One\nline one\nline two\n\n- item\n| verb  \n| atim\n";
  const std::string expected = Describe(ParseHelpFile(lf));
  // The LF result is pinned to a literal first; otherwise the comparisons below would also pass if
  // all variants were parsed wrongly in the same way.
  EXPECT_EQ(expected, "topic 1 \"One\" [P]line one line two [I]item [V]verb  \natim\ncontents: (Part) 1\n");
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(Describe(ParseHelpFile(crlf)), expected);
  // The byte order mark stands right before "@contents". If it were not removed, that line would
  // no longer start with "@" and the block would be lost.
  EXPECT_EQ(Describe(ParseHelpFile("\xEF\xBB\xBF" + crlf)), expected);
  // A carriage return inside a line is the line's own.
  EXPECT_EQ(Describe(ParseHelpFile("@topic 1 One\na\rb\n")), "topic 1 \"One\" [P]a\rb\ncontents: 1\n");
}

TEST(HelpFile, DamagedFixtureKeepsWhatIsSound) {
  const HelpFile file = ParseHelpFile(ReadFileBytes(CORVANE_FIXTURES "/help/damaged-crlf.hlp"));
  // The problems are expected in line order, although a link to a missing topic can only be
  // recognised after all topics have been read.
  EXPECT_EQ(Describe(file),
            "topic 1 \"One\" [P]Links to {2:Two} and to {99:nowhere}. -> 2 99\n"
            "topic 2 \"Two\" [P]Broken [[link|here]] and [[2 unclosed\n"
            "contents: 1 2\n"
            "line 1: text outside a topic\n"
            "line 4: link to missing topic 99\n"
            "line 6: topic 1 is already on line 3; this one is skipped\n"
            "line 8: unknown line \"@note\"; skipped up to the next \"@\" line\n"
            "line 10: \"@topic\" needs a topic number and a title; topic skipped\n"
            "line 13: link without a topic number: [[link|here]]\n"
            "line 13: \"[[\" without \"]]\"\n");
  // ASSERT, because the next line dereferences the result. A topic's Line is that of its header,
  // here 12, while the problems in its body are reported on 13.
  ASSERT_NE(file.Find(2), nullptr);
  EXPECT_EQ(file.Find(2)->Line, 12);
  EXPECT_EQ(file.Find(99), nullptr);
}

// Tens of thousands of topics, links and contents lines: each link target once, in
// the order of first mention, and each contents line with its own topic.
TEST(HelpFile, LargeFileKeepsEveryLinkAndContentsLineInOrder) {
  constexpr int kTopics = 50000;
  std::string text = "@contents\nAll topics\n";
  // Contents run from the highest number down, the reverse of the topics in the file, so a list
  // merely copied from file order would fail.
  for (int i = kTopics - 1; i >= 0; --i) text += std::to_string(i) + "\n";
  text += "999999 gone\n";
  const int goneLine = kTopics + 3;
  // Topic 0 links to every topic, forwards, then again backwards under other texts.
  text += "@topic 0 Start\n";
  for (int i = 0; i < kTopics; ++i) text += "[[" + std::to_string(i) + "]] ";
  text += "\n";
  // These links repeat targets already named, so they add spans to the body but nothing to the
  // topic's Links.
  for (int i = kTopics - 1; i >= 0; --i) text += "[[" + std::to_string(i) + "|again]]\n";
  for (int i = 1; i < kTopics; ++i) text += "@topic " + std::to_string(i) + " Title " + std::to_string(i) + "\n";

  const HelpFile file = ParseHelpFile(text);
  ASSERT_EQ(file.Topics.size(), static_cast<std::size_t>(kTopics));
  std::vector<int> expectedLinks;
  for (int i = 0; i < kTopics; ++i) expectedLinks.push_back(i);
  EXPECT_EQ(file.Topics[0].Links, expectedLinks);
  // No blank line separates the link lines, so all of them belong to a single paragraph, block 0.
  const std::vector<HelpSpan>& spans = file.Topics[0].Body.at(0).Spans;
  ASSERT_EQ(spans.size(), 4u * kTopics - 1);  // 2 * kTopics links with a blank between each two
  // Links sit at even indexes with the blanks between them, so link k is span 2 * k. Span 2 is the
  // second bare link; span 2 * kTopics is the first of the backward ones, which points to the last
  // topic.
  EXPECT_EQ(spans[2], (HelpSpan{"Title 1", 1}));
  EXPECT_EQ(spans[2 * kTopics], (HelpSpan{"again", kTopics - 1}));

  // One heading plus kTopics numbers; the line for the missing topic adds no entry.
  ASSERT_EQ(file.Contents.size(), static_cast<std::size_t>(kTopics) + 1);
  EXPECT_EQ(file.Contents[0], (HelpContentsEntry{"All topics", std::nullopt}));
  for (int k = 0; k < kTopics; ++k) {
    const std::optional<int> topic = file.Contents[static_cast<std::size_t>(k) + 1].Topic;
    // ASSERT ends the test at the first wrong entry instead of printing up to 50000 failures.
    ASSERT_EQ(topic, kTopics - 1 - k) << "contents line " << k;
  }
  ASSERT_EQ(file.Problems.size(), 1u);
  EXPECT_EQ(file.Problems[0].Line, goneLine);
  EXPECT_EQ(file.Problems[0].Message, "contents name missing topic 999999");
  ASSERT_NE(file.Find(kTopics - 1), nullptr);
  EXPECT_EQ(file.Find(kTopics - 1)->Title, "Title " + std::to_string(kTopics - 1));
}

// Blocks are separated by an empty line and links appear as their text alone. Nothing is escaped:
// "<", "&" and quotes come out as they are, and brackets in verbatim lines stay brackets.
TEST(HelpFile, PlainTextSeparatesBlocksAndKeepsLinkTexts) {
  const HelpFile file = ParseHelpFile(ReadFileBytes(CORVANE_FIXTURES "/help/small.hlp"));
  EXPECT_TRUE(file.Problems.empty());
  ASSERT_NE(file.Find(10), nullptr);
  EXPECT_EQ(PlainText(*file.Find(10)),
            "The first topic's text, with a link to the second topic.\n\nAn item that links back to Start page.");
  EXPECT_EQ(PlainText(*file.Find(20)),
            "verbatim <b>not bold</b> & [[10]] kept\n\nPlain text & \"quotes\", <i>not italic</i>.");
  EXPECT_EQ(PlainText(*file.Find(0)), "Welcome. Read the first topic or Second topic.");
}

// A page shows the beginning of a long topic: whole blocks while they fit, then the
// text up to the last character that fits, never a link in part, and says how much
// is left out. The topic holds 37 characters ("Grüße" and "wörld" in two bytes each)
// and two links.
TEST(HelpFile, ExcerptKeepsTheBeginningWithinItsBoundsAndCountsTheRest) {
  const HelpFile file = ParseHelpFile(
      "@topic 1 T\nGrüße [[2|wörld]] and more.\n- item [[2]]\n| verbatim\n@topic 2 Two\n");
  ASSERT_TRUE(file.Problems.empty());
  const HelpTopic& topic = *file.Find(1);
  // The two bounds go in, the other fields are expected back. In each row the characters shown and
  // charactersLeft add up to 37, and the links shown and linksLeft to 2.
  struct Row {
    const char* what;
    std::size_t characters, links;
    std::string shown;  // the excerpt's blocks, as Describe writes a topic
    std::size_t charactersLeft, linksLeft;
  };
  // A link counts with the text it shows, not its markup: 6 + 5 + 10 in the paragraph, 5 + 3 in
  // the item and 8 verbatim make 37. With a bound of 8, "Grüße " uses 6 and the 5 of "wörld" no
  // longer fit, so 31 are left.
  const std::string whole = " [P]Grüße {2:wörld} and more. [I]item {2:Two} [V]verbatim";
  const Row rows[] = {
      {"all of it, and more room", 1000, 1000, whole, 0, 0},
      {"exactly all of it", 37, 2, whole, 0, 0},
      {"one character short", 36, 2, " [P]Grüße {2:wörld} and more. [I]item {2:Two} [V]verbati", 1, 0},
      {"a cut after a character of two bytes", 3, 5, " [P]Grü", 34, 2},
      {"a cut before a character of two bytes", 2, 5, " [P]Gr", 35, 2},
      {"a link not whole within the characters: it and all after it left out", 8, 5, " [P]Grüße ", 31, 2},
      {"links used up: the text after the last link left out too", 100, 1,
       " [P]Grüße {2:wörld} and more. [I]item ", 11, 1},
      {"no link at all", 100, 0, " [P]Grüße ", 31, 2},
      {"nothing", 0, 5, "", 37, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const HelpExcerpt excerpt = Excerpt(topic, row.characters, row.links);
    // The excerpt is wrapped in a file of one topic so that Describe can print it. Links and
    // contents stay empty, which keeps the arrow and the contents line out of the expected string.
    HelpFile shown;
    shown.Topics.push_back({1, "T", excerpt.Body, {}, 1});
    EXPECT_EQ(Describe(shown), "topic 1 \"T\"" + row.shown + "\n");
    EXPECT_EQ(excerpt.CharactersLeft, row.charactersLeft);
    EXPECT_EQ(excerpt.LinksLeft, row.linksLeft);
  }
}

}  // namespace
