/*
 * Turns the bytes of a help file into topics, contents and problems in two passes, and cuts or
 * flattens topic bodies. Splitter first takes the lines in file order and collects raw blocks and
 * contents lines. ParseHelpFile then resolves links and contents against its index, which must be
 * complete by then, because a link may point to a topic further down. Both passes add to one
 * problem list, so it is sorted by line at the end. Excerpt and PlainText work on finished topics
 * alone.
 */
#include "platform/HelpFile.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Plain decimal digits within int; topic numbers have no sign and no other spelling.
std::optional<int> TopicNumber(std::string_view s) {
  // all_of holds for an empty string, so that is ruled out first; the digit test keeps out the
  // minus sign from_chars would accept.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Digits alone can still be too large: 2147483648 ends here as out of range.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// The first word of a line and what follows it.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view s) {
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  return {s.substr(0, end), s.substr(end)};
}

struct RawBlock {
  HelpBlockKind Kind;
  std::string Text;
  int Line;
};

struct RawTopic {
  int Number;
  std::string Title;
  int Line;
  std::vector<RawBlock> Blocks;
};

struct RawContentsLine {
  std::string Heading;
  std::optional<int> Topic;
  int Line;
};

// First pass: splits the file into topics made of raw blocks, and the contents lines.
class Splitter {
 public:
  explicit Splitter(std::vector<HelpProblem>& problems) : problems_(problems) {}

  void Line(std::string_view line, int number) {
    line_ = number;
    // Dropped before the state is looked at, so a "#" line inside a paragraph does not end it.
    if (!line.empty() && line.front() == '#') return;
    if (!line.empty() && line.front() == '@') {
      Directive(line);
      return;
    }
    switch (in_) {
      case In::Nothing:
        if (!Trim(line).empty()) Problem("text outside a topic");
        break;
      // The directive that led here was already reported, so its lines add no further problems.
      case In::Skipped:
        break;
      case In::Contents:
        ContentsLine(line);
        break;
      case In::Topic:
        BodyLine(line);
        break;
    }
  }

  // A file at the size cap holds a quarter of a million topics: a deque grows without
  // moving those already read.
  std::deque<RawTopic> topics;
  std::unordered_map<int, std::size_t> index;  // topic number to its place in topics
  std::vector<RawContentsLine> contents;
  bool hasContents = false;

 private:
  enum class In { Nothing, Topic, Skipped, Contents };

  void Problem(std::string message) { problems_.push_back({line_, std::move(message)}); }

  void Directive(std::string_view line) {
    open_ = nullptr;
    const auto [keyword, rest] = FirstWord(line);
    if (keyword == "@contents") {
      // A second "@contents" adds to the same list; the first one's lines stay.
      in_ = In::Contents;
      hasContents = true;
      return;
    }
    // Set before the checks, so that each early return below leaves the body skipped; only a topic
    // that passes them all switches to In::Topic.
    in_ = In::Skipped;
    if (keyword != "@topic") {
      Problem("unknown line \"" + std::string(keyword) + "\"; skipped up to the next \"@\" line");
      return;
    }
    const auto [numberText, titleText] = FirstWord(Trim(rest));
    const std::optional<int> number = TopicNumber(numberText);
    const std::string_view title = Trim(titleText);
    if (!number || title.empty()) {
      Problem("\"@topic\" needs a topic number and a title; topic skipped");
      return;
    }
    if (const auto seen = index.find(*number); seen != index.end()) {
      Problem("topic " + std::to_string(*number) + " is already on line " +
              std::to_string(topics[seen->second].Line) + "; this one is skipped");
      return;
    }
    index.emplace(*number, topics.size());
    topics.push_back({*number, std::string(title), line_, {}});
    in_ = In::Topic;
  }

  void ContentsLine(std::string_view line) {
    line = Trim(line);
    if (line.empty()) return;
    const auto [first, rest] = FirstWord(line);
    if (const auto number = TopicNumber(first)) {
      // Words after the number are dropped: "12 Setup" stands for topic 12.
      contents.push_back({{}, number, line_});
    } else if (!first.empty() && first.front() >= '0' && first.front() <= '9') {
      // A heading therefore cannot start with a digit: "3rd step" is reported and left out.
      Problem("\"" + std::string(first) + "\" is no topic number");
    } else {
      contents.push_back({std::string(line), std::nullopt, line_});
    }
  }

  void BodyLine(std::string_view line) {
    // There is a last topic here: In::Topic is set only right after one is added, and a refused
    // topic leaves that state.
    std::vector<RawBlock>& blocks = topics.back().Blocks;
    if (Trim(line).empty()) {
      open_ = nullptr;
      return;
    }
    if (line.front() == '|') {
      line.remove_prefix(1);
      // Only one space goes, so deeper indentation survives: "|   ls" keeps two spaces.
      if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      if (open_ != nullptr && open_->Kind == HelpBlockKind::Verbatim) {
        open_->Text += '\n';
        open_->Text += line;
      } else {
        open_ = &blocks.emplace_back(RawBlock{HelpBlockKind::Verbatim, std::string(line), line_});
      }
      return;
    }
    if (line.starts_with("- ")) {
      open_ = &blocks.emplace_back(RawBlock{HelpBlockKind::Item, std::string(Trim(line.substr(2))), line_});
      return;
    }
    const std::string_view text = Trim(line);
    if (open_ != nullptr && open_->Kind != HelpBlockKind::Verbatim) {
      // A bare "- " opens an item with no text; the next line then fills it without a leading
      // space.
      if (!open_->Text.empty()) open_->Text += ' ';
      open_->Text += text;
    } else {
      open_ = &blocks.emplace_back(RawBlock{HelpBlockKind::Paragraph, std::string(text), line_});
    }
  }

  std::vector<HelpProblem>& problems_;
  In in_ = In::Nothing;
  // Points into the last topic's Blocks. Adding a block may move the others, but each addition
  // also points this at the new one, and Directive clears it before another topic starts.
  RawBlock* open_ = nullptr;  // the block the next text line continues
  int line_ = 0;
};

// "[[N]]" or "[[N|text]]"; anything that does not read as a link stays text.
std::vector<HelpSpan> Spans(std::string_view text, int line, std::vector<HelpProblem>& problems) {
  std::vector<HelpSpan> spans;
  std::string plain;
  auto flush = [&] {
    if (!plain.empty()) spans.push_back({std::move(plain), std::nullopt});
    plain.clear();
  };
  std::size_t pos = 0;
  std::size_t close = 0;  // the first "]]" from the last search on: kept so each byte is searched once
  while (pos < text.size()) {
    const std::size_t open = text.find("[[", pos);
    if (open == std::string_view::npos) break;
    // A "]]" before open + 2 lies behind this link, so the search starts anew; one further on is
    // still the first and is kept.
    if (close != std::string_view::npos && close < open + 2) close = text.find("]]", open + 2);
    if (close == std::string_view::npos) {
      problems.push_back({line, "\"[[\" without \"]]\""});
      break;
    }
    plain += text.substr(pos, open - pos);
    // In "[[a [[7]]" open is 0, close 7 and next 4: "[[a " becomes text, and the next round reads
    // the link to 7.
    if (const std::size_t next = text.find("[[", open + 2); next < close) {
      // These brackets are never closed: the "]]" belongs to the next pair.
      problems.push_back({line, "\"[[\" without \"]]\""});
      plain += text.substr(open, next - open);
      pos = next;
      continue;
    }
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    const std::size_t bar = inner.find('|');
    // Without a bar, find gives npos and substr takes the whole of inner as the number.
    const std::optional<int> number = TopicNumber(Trim(inner.substr(0, bar)));
    if (!number) {
      problems.push_back({line, "link without a topic number: [[" + std::string(inner) + "]]"});
      plain += text.substr(open, close + 2 - open);
    } else {
      flush();
      const std::string_view label = bar == std::string_view::npos ? "" : Trim(inner.substr(bar + 1));
      // An empty label is kept as it is; ParseHelpFile replaces it once the titles are known.
      spans.push_back({std::string(label), number});
    }
    pos = close + 2;
  }
  plain += text.substr(std::min(pos, text.size()));
  flush();
  return spans;
}

// Characters of UTF-8 text: every byte but a continuation byte starts one.
bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The length in bytes of the first `count` characters of the text.
std::size_t BytesOf(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  // The count drops only where a character starts, so the cut never splits one. For "éa" and a
  // count of 1, the two bytes of "é" are passed and the loop stops at "a", giving 2.
  for (; at < text.size(); ++at)
    if (StartsCharacter(text[at]) && count-- == 0) break;
  return at;
}

}  // namespace

const HelpTopic* HelpFile::Find(int number) const {
  // The pointer leads into Topics and holds only while that vector is neither changed nor
  // destroyed.
  for (const HelpTopic& topic : Topics)
    if (topic.Number == number) return &topic;
  return nullptr;
}

HelpFile ParseHelpFile(std::string_view bytes) {
  HelpFile file;
  // Left in place, a byte order mark would hide a "#" or "@" at the start of the first line.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);

  Splitter split(file.Problems);
  int lineNumber = 0;
  while (!bytes.empty()) {
    const std::size_t nl = bytes.find('\n');
    std::string_view line = bytes.substr(0, nl);
    bytes.remove_prefix(nl == std::string_view::npos ? bytes.size() : nl + 1);
    // Trim does not remove a carriage return, so an empty line ending in CR LF would otherwise
    // count as text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    split.Line(line, ++lineNumber);
  }

  auto titleOf = [&](int number) -> const std::string* {
    const auto found = split.index.find(number);
    return found != split.index.end() ? &split.topics[found->second].Title : nullptr;
  };
  file.Topics.reserve(split.topics.size());
  for (RawTopic& raw : split.topics) {
    HelpTopic topic;
    topic.Number = raw.Number;
    // Copied, not moved: titleOf still reads the raw title when a later topic links to this one.
    topic.Title = raw.Title;
    topic.Line = raw.Line;
    std::unordered_set<int> linked;  // topic.Links as a set: a body may hold thousands of links
    for (RawBlock& block : raw.Blocks) {
      if (block.Text.empty()) continue;
      if (block.Kind == HelpBlockKind::Verbatim) {
        topic.Body.push_back({block.Kind, {{std::move(block.Text), std::nullopt}}});
        continue;
      }
      HelpBlock& made = topic.Body.emplace_back(HelpBlock{block.Kind, Spans(block.Text, block.Line, file.Problems)});
      for (HelpSpan& span : made.Spans) {
        if (!span.Link) continue;
        const int target = *span.Link;
        // A missing target enters Links too. Its span stays a link, shown by its label or, without
        // one, as "topic 9".
        if (linked.insert(target).second) topic.Links.push_back(target);
        const std::string* title = titleOf(target);
        if (title == nullptr)
          file.Problems.push_back({block.Line, "link to missing topic " + std::to_string(target)});
        if (span.Text.empty()) span.Text = title != nullptr ? *title : "topic " + std::to_string(target);
      }
    }
    file.Topics.push_back(std::move(topic));
  }

  // An empty "@contents" block counts as well: the contents then stay empty instead of listing the
  // topics.
  if (split.hasContents) {
    file.Contents.reserve(split.contents.size());
    for (RawContentsLine& entry : split.contents) {
      if (entry.Topic && !split.index.contains(*entry.Topic)) {
        file.Problems.push_back({entry.Line, "contents name missing topic " + std::to_string(*entry.Topic)});
        continue;
      }
      file.Contents.push_back({std::move(entry.Heading), entry.Topic});
    }
  } else {
    file.Contents.reserve(file.Topics.size());
    for (const HelpTopic& topic : file.Topics) file.Contents.push_back({{}, topic.Number});
  }

  std::stable_sort(file.Problems.begin(), file.Problems.end(),
                   [](const HelpProblem& a, const HelpProblem& b) { return a.Line < b.Line; });
  return file;
}

// Spends both allowances span by span in reading order. With 10 characters, 7 of plain text leave
// 3; a link of 5 then does not fit, so it is left out whole and adds 5 to CharactersLeft and 1 to
// LinksLeft.
HelpExcerpt Excerpt(const HelpTopic& topic, std::size_t characters, std::size_t links) {
  HelpExcerpt excerpt;
  bool full = false;  // once something is left out, so is all that follows
  for (const HelpBlock& block : topic.Body) {
    HelpBlock shown{block.Kind, {}};
    for (const HelpSpan& span : block.Spans) {
      const std::size_t size = Characters(span.Text);
      if (!full && span.Link && links > 0 && size <= characters) {
        shown.Spans.push_back(span);
        --links;
        characters -= size;
        continue;
      }
      if (!full && !span.Link) {
        const std::size_t taken = std::min(size, characters);
        if (taken > 0) shown.Spans.push_back({span.Text.substr(0, BytesOf(span.Text, taken)), std::nullopt});
        characters -= taken;
        excerpt.CharactersLeft += size - taken;
        full = taken < size;
        continue;
      }
      // Reached by a link that does not fit and by every span after the first cut, even one short
      // enough to fit, so the excerpt has no gaps.
      full = true;
      excerpt.CharactersLeft += size;
      if (span.Link) ++excerpt.LinksLeft;
    }
    // A block of which nothing is shown is dropped, so no empty item or paragraph appears.
    if (!shown.Spans.empty()) excerpt.Body.push_back(std::move(shown));
  }
  return excerpt;
}

std::string PlainText(const HelpTopic& topic) {
  std::string text;
  for (const HelpBlock& block : topic.Body) {
    if (!text.empty()) text += "\n\n";
    for (const HelpSpan& span : block.Spans) text += span.Text;
  }
  return text;
}
