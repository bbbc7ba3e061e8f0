#include "engine/ProgramSizesText.h"

#include <string_view>

#include "platform/Rounding.h"

namespace {

constexpr long double kKb = 1024.0L, kMb = kKb * 1024, kGb = kMb * 1024;

std::uint64_t Rounded(std::uint64_t bytes, long double unit) {
  return static_cast<std::uint64_t>(RoundHalfEven(static_cast<long double>(bytes) / unit));
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string ShownName(std::string_view name) {
  std::string shown;
  std::size_t end = name.size();
  if (end > kShownNameBytes) {
    end = kShownNameBytes;
    while (end > 0 && IsUtf8Continuation(name[end])) --end;
  }
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    shown += c < 0x20 || c == 0x7F ? '?' : name[i];
  }
  if (end < name.size()) shown += "...";
  return shown;
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  const std::uint64_t mb = Rounded(bytes, kMb);
  if (mb >= 1024) {
    const std::uint64_t tenths = Rounded(bytes, kGb / 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " Gb";
  }
  if (mb >= 1) return std::to_string(mb) + " Mb";
  const std::uint64_t kb = Rounded(bytes, kKb);
  return std::to_string(kb) + " Kb";
}

std::string ProgramSizesText(const std::vector<ProgramSize>& programs) {
  std::string text;
  for (const ProgramSize& program : programs) {
    if (!text.empty()) text += ", ";
    text += ShownName(program.Name) + " " + SizeText(program.Bytes);
  }
  return text;
}
