#include "platform/linux/MemoryPressure.h"

#include <charconv>
#include <cmath>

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
    double value = 0;
    const auto [end, ec] = std::from_chars(avg10->data(), avg10->data() + avg10->size(), value,
                                           std::chars_format::fixed);
    if (ec != std::errc() || end != avg10->data() + avg10->size() || !std::isfinite(value) ||
        value < 0 || value > 100)
      return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::string MemoryPressureFile(bool v2, const std::vector<std::string>& limitedLevels) {
  if (v2 && !limitedLevels.empty()) return limitedLevels.front() + "/memory.pressure";
  return "/proc/pressure/memory";
}
