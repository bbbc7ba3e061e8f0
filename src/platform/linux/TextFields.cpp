/*
 * Cuts text into lines, words and numbers as views into the caller's buffer, which must outlive
 * every piece. TextLines::Next gives a line, FirstWords or SplitWords its words, and ParseUnsigned
 * turns one word into a number.
 */
#include "platform/linux/TextFields.h"

#include <charconv>

bool TextLines::Next(std::string_view& line) {
  if (done_ || rest_.empty()) return false;
  const auto nl = rest_.find('\n');
  line = rest_.substr(0, nl);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The last line leaves rest_ as it is, so without done_ it would come back forever. A text
  // "a\nb\n" empties rest_ instead and gives two lines, not an empty third.
  if (nl == std::string_view::npos) done_ = true;
  else rest_.remove_prefix(nl + 1);
  return true;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next word of line from i on, moving i past it; empty at the end.
std::string_view NextWord(std::string_view line, std::size_t& i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  const std::size_t start = i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  return line.substr(start, i - start);
}

}  // namespace

void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  for (auto word = NextWord(line, i); !word.empty(); word = NextWord(line, i)) words.push_back(word);
}

std::size_t FirstWords(std::string_view line, std::string_view* words, std::size_t max) {
  std::size_t n = 0, i = 0;
  for (; n < max; ++n) {
    words[n] = NextWord(line, i);
    if (words[n].empty()) break;
  }
  return n;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // For "12x" parsing stops at the x with value 12, so only the comparison with the end rejects
  // it.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}
