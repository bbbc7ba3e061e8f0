#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of a program's name a text shows.
constexpr std::size_t kShownNameBytes = 32;

// A name another user chose (a process's), made safe to show as text in a window, a
// notice or on a terminal: each C0 and C1 control character, each bidirectional
// formatting character (embeddings, overrides and isolates, which would turn the rest
// of a line around, and the direction marks) and each byte that is not part of valid
// UTF-8 becomes "?"; blanks and every other character stay. A name longer than
// maxBytes is cut before the first character that would not fit whole and ends in
// "...".
std::string ShownName(std::string_view name, std::size_t maxBytes = kShownNameBytes);
