#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text side of profile files: everything here takes the file's whole text and
// returns values or a new text, so it can be tested without touching a disk.
//
// The format: "[name]" opens a section (a first "]" ends the name, what follows it is
// ignored); "key=value" lines belong to the section above them; lines starting with
// ";" are comments. Names compare without regard to ASCII case, and blanks (spaces,
// tabs, and Ctrl-Z, the DOS end-of-file mark) around names and values do not count. A
// value enclosed in a matching pair of double or single quotes reads without them.
// When a section or key occurs twice, the first one is the one read and written.
// Lines are ended by LF or CRLF; lines that are not touched keep their bytes exactly.
namespace profile {

// One key to set, for writes of several keys at once.
struct Entry {
  std::string Section, Key, Value;
};

// The value of the key, or nothing when the section or key is missing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// The section's key names in file order, each once; empty when the section is missing.
std::vector<std::string> SectionKeys(std::string_view text, std::string_view section);

// Whether the names and value can be written so that a later read gives them back:
// no line breaks, a key that is not empty, holds no "=" and does not start with "["
// or ";", a section name without "]". Names and value are taken trimmed.
bool CanStore(std::string_view section, std::string_view key, std::string_view value);

// The text with the key set: an existing value is replaced in place, a new key goes
// after the last entry of its section, a new section to the end of the text. New
// lines get the line ending the text already uses (LF for a text without one). A
// value that would lose a pair of quotes on reading is written inside one more pair
// of double quotes, so it reads back as it was. Requires CanStore.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

// The text with every entry set in one pass, the same as setting them one after the
// other with WithValue: a key named twice keeps its first place and its last value.
// Requires CanStore for each entry.
std::string WithValues(std::string_view text, const std::vector<Entry>& entries);

// The text without every section of that name (header, keys, comments, up to the next
// header); nothing when no such section exists.
std::optional<std::string> WithoutSection(std::string_view text, std::string_view section);

}  // namespace profile
