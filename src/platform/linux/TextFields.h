#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

// Pieces for reading the line-and-field texts of /proc and /sys without copying them.

// The lines of a text one by one, without their ends (a "\r" before "\n" is dropped).
class TextLines {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& line);

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The blank-separated (space or tab) words of a line, into words, whose room is kept
// from line to line.
void SplitWords(std::string_view line, std::vector<std::string_view>& words);

// The first words of a line, at most max of them, into words; returns how many.
std::size_t FirstWords(std::string_view line, std::string_view* words, std::size_t max);

// A decimal number without sign, blanks and line ends around it allowed; nothing for
// anything else, an overflow included.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text);

// Calls found(name, bytes) for each "Name: N kB" line of a figures file (/proc/meminfo,
// /proc/PID/status, smaps_rollup); name keeps its colon. Lines whose value is no
// number of kB, or too large to be one in bytes, are left out. A found that returns
// bool stops the reading by returning false.
template <typename Found>
void ForEachKbField(std::string_view text, Found found) {
  TextLines lines(text);
  std::string_view words[3];
  for (std::string_view line; lines.Next(line);) {
    if (FirstWords(line, words, 3) < 3 || words[2] != "kB") continue;
    const auto kb = ParseUnsigned(words[1]);
    if (!kb || *kb > UINT64_MAX / 1024) continue;
    if constexpr (std::is_same_v<std::invoke_result_t<Found&, std::string_view, std::uint64_t>, bool>) {
      if (!found(words[0], *kb * 1024)) return;
    } else {
      found(words[0], *kb * 1024);
    }
  }
}
