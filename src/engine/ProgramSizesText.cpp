/*
 * Formats byte counts in a fitting unit and joins them with cleaned-up program names into one
 * line.
 */
#include "engine/ProgramSizesText.h"

#include "engine/ShownName.h"
#include "platform/Rounding.h"

namespace {

constexpr long double kKb = 1024.0L, kMb = kKb * 1024, kGb = kMb * 1024;

std::uint64_t Rounded(std::uint64_t bytes, long double unit) {
  return static_cast<std::uint64_t>(RoundHalfEven(static_cast<long double>(bytes) / unit));
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  const std::uint64_t mb = Rounded(bytes, kMb);
  // Tested on the rounded figure: 1,023.6 Mb rounds to 1,024, then to 10 tenths, and reads "1.0
  // Gb".
  if (mb >= 1024) {
    const std::uint64_t tenths = Rounded(bytes, kGb / 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " Gb";
  }
  // Exactly half a Mb rounds to the even 0 and so reads "512 Kb".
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
