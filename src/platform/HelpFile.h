#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Corvane's help file: numbered topics, each with a title and a body that links to
// other topics by number, and a contents list. The text format is described at the
// top of help/CORVANE.HLP. Parsing never fails: what cannot be used is skipped and
// listed among the problems, so a damaged file still shows what is sound in it.

// A run of body text; a link to the topic of that number when Link is set.
struct HelpSpan {
  std::string Text;
  std::optional<int> Link;

  bool operator==(const HelpSpan&) const = default;
};

enum class HelpBlockKind {
  Paragraph,  // running text
  Item,       // one entry of a bulleted list
  Verbatim,   // lines shown as written (commands, file contents), never links
};

struct HelpBlock {
  HelpBlockKind Kind = HelpBlockKind::Paragraph;
  std::vector<HelpSpan> Spans;

  bool operator==(const HelpBlock&) const = default;
};

struct HelpTopic {
  int Number = 0;
  std::string Title;
  std::vector<HelpBlock> Body;
  std::vector<int> Links;  // the topics it links to, in order of first mention, each once
  int Line = 0;            // the line of its "@topic" header, from 1
};

// One line of the contents: a heading when Topic is unset, else a topic under its title.
struct HelpContentsEntry {
  std::string Heading;
  std::optional<int> Topic;

  bool operator==(const HelpContentsEntry&) const = default;
};

struct HelpProblem {
  int Line = 0;  // from 1
  std::string Message;
};

struct HelpFile {
  std::vector<HelpTopic> Topics;  // in file order; no two share a number
  // Every entry names an existing topic. Without a contents block in the file:
  // every topic in file order.
  std::vector<HelpContentsEntry> Contents;
  std::vector<HelpProblem> Problems;

  const HelpTopic* Find(int number) const;
};

HelpFile ParseHelpFile(std::string_view bytes);

// The beginning of a topic's body within a number of characters of text (a link's
// text counts) and a number of links, and how much of the body is left out. A block
// that does not fit whole is cut: its text at a character, a link never.
struct HelpExcerpt {
  std::vector<HelpBlock> Body;
  std::size_t CharactersLeft = 0;  // left out, links' text included
  std::size_t LinksLeft = 0;

  bool operator==(const HelpExcerpt&) const = default;
};

HelpExcerpt Excerpt(const HelpTopic& topic, std::size_t characters, std::size_t links);

// The body without markup: blocks separated by a blank line, links as their text.
std::string PlainText(const HelpTopic& topic);
