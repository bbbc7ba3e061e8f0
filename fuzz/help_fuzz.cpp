// Help files from arbitrary bytes: nothing may crash, hang or read outside the input,
// and what comes out holds together: unique topics, contents and links that agree
// with the topics, problems in line order, and CRLF lines read as LF lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/HelpFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Flattens a parse into one string so that two parses can be compared at once. Line numbers are
// part of it, so CRLF endings must not shift them; topic.Links is not.
std::string Describe(const HelpFile& file) {
  std::string out;
  for (const HelpTopic& topic : file.Topics) {
    out += std::to_string(topic.Number) + "\t" + topic.Title + "\t" + std::to_string(topic.Line) + "\n";
    for (const HelpBlock& block : topic.Body) {
      out += std::to_string(static_cast<int>(block.Kind));
      for (const HelpSpan& span : block.Spans)
        out += (span.Link ? "{" + std::to_string(*span.Link) + "}" : std::string("|")) + span.Text;
      out += "\n";
    }
  }
  for (const HelpContentsEntry& entry : file.Contents)
    out += entry.Topic ? std::to_string(*entry.Topic) + "\n" : "(" + entry.Heading + ")\n";
  for (const HelpProblem& problem : file.Problems)
    out += std::to_string(problem.Line) + ": " + problem.Message + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HelpFile file = ParseHelpFile(text);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;

  std::set<int> numbers;
  for (const HelpTopic& topic : file.Topics) {
    // insert().second is false for a repeated number; the filled set later serves to look up the
    // contents entries.
    Check(topic.Number >= 0 && numbers.insert(topic.Number).second);
    Check(!topic.Title.empty());
    Check(topic.Line >= 1 && topic.Line <= lines);
    std::set<int> linked;
    for (const HelpBlock& block : topic.Body) {
      Check(!block.Spans.empty());
      for (const HelpSpan& span : block.Spans) {
        Check(!span.Text.empty());
        if (!span.Link) continue;
        // A link inside a verbatim block is a parser error, so such blocks must yield plain spans.
        Check(block.Kind != HelpBlockKind::Verbatim);
        linked.insert(*span.Link);
      }
    }
    Check(std::set<int>(topic.Links.begin(), topic.Links.end()) == linked);
    // The set comparison above hides repeats: Links of 3, 3 against a linked set of {3} passes
    // there and fails here.
    Check(topic.Links.size() == linked.size());
  }
  for (const HelpContentsEntry& entry : file.Contents) {
    if (entry.Topic) Check(numbers.count(*entry.Topic) == 1);
    else Check(!entry.Heading.empty());
  }
  for (std::size_t i = 0; i < file.Problems.size(); ++i) {
    Check(file.Problems[i].Line >= 1 && file.Problems[i].Line <= lines);
    // Equal lines pass, since one line may have several problems.
    if (i > 0) Check(file.Problems[i - 1].Line <= file.Problems[i].Line);
  }

  // Input that already holds a CR is left out: its "\r\n" would become "\r\r\n", which is no
  // longer the same text with other line ends.
  if (text.find('\r') == std::string_view::npos) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Check(Describe(ParseHelpFile(crlf)) == Describe(file));
  }
  return 0;
}
