#include "platform/linux/MemoryPressure.h"

#include <cstdint>

namespace {

// The value of "name=value" among the line's blank-separated fields.
std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    const std::string_view word = line.substr(start, i - start);
    if (word.size() > name.size() && word.substr(0, name.size()) == name && word[name.size()] == '=')
      return word.substr(name.size() + 1);
  }
  return std::nullopt;
}

// A decimal as the kernel writes it ("12.34": digits, a point, digits; a sign is read
// too), read by hand: std::from_chars for a double keeps 64 KiB of libstdc++'s code
// in memory for this one figure. The digits make a whole number N and the fraction's
// length f, and N / 10^f is the double nearest the decimal, as from_chars gives it,
// while both are exact in a double (N below 2^53, f at most 22); a longer figure is no
// figure the kernel writes, and counts as none.
std::optional<double> Decimal(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  std::uint64_t whole = 0;
  int digits = 0, fraction = -1;
  for (const char c : s) {
    if (c == '.' && fraction < 0) {
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (whole > (std::uint64_t{1} << 53) / 10) return std::nullopt;
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    ++digits;
    if (fraction >= 0) ++fraction;
  }
  if (digits == 0) return std::nullopt;
  for (; fraction > 0 && whole % 10 == 0; --fraction) whole /= 10;
  if (whole > (std::uint64_t{1} << 53) || fraction > 22) return std::nullopt;
  double scale = 1;
  for (int i = 0; i < fraction; ++i) scale *= 10;
  const double value = static_cast<double>(whole) / scale;
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ParseMemoryPressure(std::string_view text) {
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    // A line without its end may have lost digits: only whole lines count.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
    if (line.substr(0, 5) != "full ") continue;
    // The fields after avg10 show that the line was not cut inside it.
    const auto avg10 = Field(line, "avg10");
    if (!avg10 || !Field(line, "avg60") || !Field(line, "avg300") || !Field(line, "total"))
      return std::nullopt;
    const std::optional<double> value = Decimal(*avg10);
    if (!value || *value < 0 || *value > 100) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::string MemoryPressureFile(bool v2, const std::vector<std::string>& limitedLevels) {
  if (v2 && !limitedLevels.empty()) return limitedLevels.front() + "/memory.pressure";
  return "/proc/pressure/memory";
}
