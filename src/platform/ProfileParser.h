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
// tabs) around names and values do not count. When a section or key occurs twice,
// the first one is the one read and written. Lines are ended by LF or CRLF; lines
// that are not touched keep their bytes exactly.
namespace profile {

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
// lines get the line ending the text already uses (LF for a text without one).
// Requires CanStore.
std::string WithValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string_view value);

// The text without every section of that name (header, keys, comments, up to the next
// header); nothing when no such section exists.
std::optional<std::string> WithoutSection(std::string_view text, std::string_view section);

}  // namespace profile
