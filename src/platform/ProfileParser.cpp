#include "platform/ProfileParser.h"

#include <algorithm>
#include <cstddef>

namespace profile {
namespace {

// Ctrl-Z ends a DOS text file; editors of that age leave it behind the last value.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1A'; }

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsQuoted(std::string_view s) {
  return s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front();
}

// The value as read: trimmed, and without one pair of matching quotes around it.
std::string_view Unquoted(std::string_view s) { return IsQuoted(s) ? s.substr(1, s.size() - 2) : s; }

// The value as written: trimmed, and put in one more pair of quotes when reading
// would otherwise take its own quotes off.
std::string Stored(std::string_view value) {
  value = Trim(value);
  if (!IsQuoted(value)) return std::string(value);
  std::string quoted = "\"";
  return quoted.append(value).append("\"");
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

enum class Kind { Blank, Comment, Header, Entry, Other };

struct Line {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;  // before the line ending
  std::size_t end = 0;         // after the line ending
  Kind kind = Kind::Blank;
  std::string_view name;       // section name or key
  std::string_view value;
  std::size_t valueBegin = 0;  // first byte after "=" and its blanks, a CR not among them
};

// Walks the text one line at a time, classifying as it goes.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool Next(Line& line) {
    if (pos_ >= text_.size()) return false;
    line = Line{};
    line.begin = pos_;
    const std::size_t nl = text_.find('\n', pos_);
    if (nl == std::string_view::npos) {
      // A lone CR at the very end is what is left of a CRLF ending, as LineEnding takes it.
      line.end = text_.size();
      line.contentEnd = line.end > pos_ && text_[line.end - 1] == '\r' ? line.end - 1 : line.end;
    } else {
      line.end = nl + 1;
      line.contentEnd = nl > pos_ && text_[nl - 1] == '\r' ? nl - 1 : nl;
    }
    pos_ = line.end;

    std::size_t start = line.begin;
    // A byte-order mark opening the file is no part of the first line.
    if (start == 0 && text_.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    std::size_t contentEnd = line.contentEnd < start ? start : line.contentEnd;
    const std::string_view content = Trim(text_.substr(start, contentEnd - start));
    if (content.empty()) {
      line.kind = Kind::Blank;
    } else if (content[0] == '[') {
      line.kind = Kind::Header;
      const std::string_view rest = content.substr(1);
      line.name = Trim(rest.substr(0, rest.find(']')));
    } else if (content[0] == ';') {
      line.kind = Kind::Comment;
    } else {
      const std::size_t eq = content.find('=');
      const std::string_view key = eq == std::string_view::npos ? std::string_view{}
                                                                : Trim(content.substr(0, eq));
      if (key.empty()) {
        line.kind = Kind::Other;
      } else {
        line.kind = Kind::Entry;
        line.name = key;
        std::size_t v = static_cast<std::size_t>(content.data() - text_.data()) + eq + 1;
        // The blanks after "=" stay when the value is replaced, but not a CR: kept before
        // an empty value it would end the line, as the CR of a CRLF ending.
        while (v < line.contentEnd && IsBlank(text_[v]) && text_[v] != '\r') ++v;
        line.valueBegin = v;
        line.value = Trim(content.substr(eq + 1));
      }
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Visits the lines of the first section of that name, its header first; the visitor
// returns false to stop. Returns whether the section exists.
template <typename Visit>
bool ForFirstSection(std::string_view text, std::string_view section, Visit visit) {
  LineReader reader(text);
  Line line;
  bool inside = false;
  while (reader.Next(line)) {
    if (line.kind == Kind::Header) {
      if (inside) return true;
      inside = SameName(line.name, section);
      if (inside && !visit(line)) return true;
      continue;
    }
    if (inside && !visit(line)) return true;
  }
  return inside;
}

// The line ending of the text's first line; a text whose one line ends in a lone CR
// is taken for a CRLF text that lost its last LF.
std::string_view LineEnding(std::string_view text) {
  const std::size_t nl = text.find('\n');
  if (nl == std::string_view::npos) return text.ends_with('\r') ? "\r\n" : "\n";
  return nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

// What ends the last line of a text so that more lines can follow it.
std::string_view LineCompletion(std::string_view text, std::string_view eol) {
  if (text.ends_with('\n')) return "";
  return text.ends_with('\r') ? "\n" : eol;
}

bool HasLineBreak(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  section = Trim(section);
  key = Trim(key);
  std::optional<std::string> found;
  ForFirstSection(text, section, [&](const Line& line) {
    if (line.kind == Kind::Entry && SameName(line.name, key)) {
      found = std::string(Unquoted(line.value));
      return false;
    }
    return true;
  });
  return found;
}

std::vector<std::string> SectionKeys(std::string_view text, std::string_view section) {
  std::vector<std::string> keys;
  std::vector<std::string_view> seen;
  ForFirstSection(text, Trim(section), [&](const Line& line) {
    if (line.kind != Kind::Entry) return true;
    for (std::string_view s : seen)
      if (SameName(s, line.name)) return true;
    seen.push_back(line.name);
    keys.emplace_back(line.name);
    return true;
  });
  return keys;
}

bool CanStore(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (section.find(']') != std::string_view::npos) return false;
  if (key.empty() || key[0] == '[' || key[0] == ';') return false;
  return key.find('=') == std::string_view::npos;
}

std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value) {
  return WithValues(text, {Entry{std::string(section), std::string(key), std::string(value)}});
}

namespace {

struct WantedKey {
  std::string_view name;  // the first spelling
  std::string stored;     // the last value, as written
  bool placed = false;
};

struct WantedSection {
  std::string_view name;
  std::vector<WantedKey> keys;
  bool seen = false;  // its first section was reached; later ones are left alone
};

// The entries grouped by section and key, names trimmed, in order of first mention.
std::vector<WantedSection> Group(const std::vector<Entry>& entries) {
  std::vector<WantedSection> sections;
  for (const Entry& e : entries) {
    const std::string_view sectionName = Trim(e.Section), keyName = Trim(e.Key);
    auto s = std::find_if(sections.begin(), sections.end(),
                          [&](const WantedSection& w) { return SameName(w.name, sectionName); });
    if (s == sections.end()) s = sections.insert(sections.end(), WantedSection{sectionName, {}, false});
    auto k = std::find_if(s->keys.begin(), s->keys.end(),
                          [&](const WantedKey& w) { return SameName(w.name, keyName); });
    if (k == s->keys.end()) k = s->keys.insert(s->keys.end(), WantedKey{keyName, {}, false});
    k->stored = Stored(e.Value);
  }
  return sections;
}

// Whether the text's last line holds nothing but blanks.
bool LastLineIsBlank(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t nl = text.rfind('\n');
  std::string_view last = nl == std::string_view::npos ? text : text.substr(nl + 1);
  if (nl == std::string_view::npos && last.substr(0, 3) == "\xEF\xBB\xBF") last.remove_prefix(3);
  return Trim(last).empty();
}

}  // namespace

std::string WithValues(std::string_view text, const std::vector<Entry>& entries) {
  const std::string_view eol = LineEnding(text);
  std::vector<WantedSection> sections = Group(entries);

  std::string out;
  std::size_t extra = 0;
  for (const Entry& e : entries) extra += e.Section.size() + e.Key.size() + e.Value.size() + 8;
  out.reserve(text.size() + extra);
  std::size_t copied = 0;  // text before this offset is already in out

  WantedSection* current = nullptr;
  Line lastEntry;  // the current section's last line that is not blank or comment
  const auto addMissingKeys = [&] {
    if (current == nullptr) return;
    std::string lines;
    for (WantedKey& k : current->keys) {
      if (k.placed) continue;
      lines.append(k.name).append("=").append(k.stored).append(eol);
      k.placed = true;
    }
    if (!lines.empty()) {
      out.append(text.substr(copied, lastEntry.end - copied));
      copied = lastEntry.end;
      out.append(LineCompletion(out, eol));  // the file's last line may have had no ending
      out.append(lines);
    }
    current = nullptr;
  };

  LineReader reader(text);
  for (Line line; reader.Next(line);) {
    if (line.kind == Kind::Header) {
      addMissingKeys();
      for (WantedSection& s : sections) {
        if (!s.seen && SameName(s.name, line.name)) {
          s.seen = true;
          current = &s;
          lastEntry = line;
          break;
        }
      }
      continue;
    }
    if (current == nullptr) continue;
    if (line.kind == Kind::Entry) {
      for (WantedKey& k : current->keys) {
        if (!k.placed && SameName(k.name, line.name)) {
          // Replaced in place: the key's spelling, the blanks before the value and the
          // line ending stay; what followed the old value goes.
          out.append(text.substr(copied, line.valueBegin - copied));
          out.append(k.stored);
          copied = line.contentEnd;
          k.placed = true;
          break;
        }
      }
    }
    if (line.kind != Kind::Blank && line.kind != Kind::Comment) lastEntry = line;
  }
  addMissingKeys();
  out.append(text.substr(copied));

  for (WantedSection& s : sections) {
    if (s.seen) continue;
    if (!out.empty()) {
      const bool blankBefore = LastLineIsBlank(out);
      out.append(LineCompletion(out, eol));
      if (!blankBefore) out.append(eol);  // a blank line between sections
    }
    out.append("[").append(s.name).append("]").append(eol);
    for (const WantedKey& k : s.keys) out.append(k.name).append("=").append(k.stored).append(eol);
  }
  return out;
}

std::optional<std::string> WithoutSection(std::string_view text, std::string_view section) {
  section = Trim(section);
  std::string out;
  bool erasing = false, any = false;
  LineReader reader(text);
  Line line;
  while (reader.Next(line)) {
    if (line.kind == Kind::Header) {
      erasing = SameName(line.name, section);
      any = any || erasing;
    }
    if (!erasing) out.append(text.substr(line.begin, line.end - line.begin));
  }
  if (!any) return std::nullopt;
  return out;
}

}  // namespace profile
