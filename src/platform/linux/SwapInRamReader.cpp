/*
 * Adds up the swapped-out memory that still sits in RAM, in zram devices and in zswap's pool, and
 * the RAM it takes there. ReadSwapInRam drives the rest: ParseSwaps turns the swaps text into
 * areas, ZramNumber picks the zram devices out of them, and ReadZramUse fetches the figures of
 * each. The zswap figures from meminfo then go into the same totals. Nothing is kept between
 * calls.
 */
#include "platform/linux/SwapInRamReader.h"

#include "platform/FileBytes.h"
#include "platform/linux/MemInfo.h"
#include "platform/linux/TextFields.h"

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes blanks, tabs, new lines and backslashes of a swap file's name as
// "\ooo".
std::string Unescaped(std::string_view name) {
  std::string bytes;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && IsOctal(name[i + 1]) && IsOctal(name[i + 2]) &&
        IsOctal(name[i + 3])) {
      // For "\040" the digits give 0 << 6 | 4 << 3 | 0 = 32, a blank; i += 3 and the loop's own
      // step then pass all four bytes.
      bytes += static_cast<char>(((name[i + 1] - '0') << 6) | ((name[i + 2] - '0') << 3) | (name[i + 3] - '0'));
      i += 3;
    } else {
      bytes += name[i];
    }
  }
  return bytes;
}

}  // namespace

std::vector<SwapArea> ParseSwaps(std::string_view text) {
  std::vector<SwapArea> areas;
  std::vector<std::string_view> words;
  TextLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    SplitWords(line, words);
    if (words.size() < 4) continue;
    const auto size = ParseUnsigned(words[2]), used = ParseUnsigned(words[3]);
    // The heading has words enough but no numbers in these columns, so it drops out here; the
    // bound keeps the product with 1024 from wrapping.
    if (!size || !used || *size > UINT64_MAX / 1024 || *used > UINT64_MAX / 1024) continue;
    areas.push_back({Unescaped(words[0]), std::string(words[1]), *size * 1024, *used * 1024});
  }
  return areas;
}

std::optional<unsigned> ZramNumber(std::string_view name) {
  constexpr std::string_view prefix = "/dev/zram";
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  // Digits only: the number becomes part of a path under /sys.
  if (name.empty() || name.size() > 9) return std::nullopt;
  // At most nine digits get here, so the largest number is 999999999, which a 32-bit unsigned
  // holds.
  unsigned number = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

std::optional<ZramUse> ParseZramMmStat(std::string_view text) {
  std::string_view words[3];
  TextLines lines(text);
  std::string_view line;
  if (!lines.Next(line) || FirstWords(line, words, 3) < 3) return std::nullopt;
  // The second word, the compressed size, is passed over: the third also counts what the allocator
  // takes beyond the data.
  const auto stored = ParseUnsigned(words[0]), ramUsed = ParseUnsigned(words[2]);
  if (!stored || !ramUsed) return std::nullopt;
  return ZramUse{*stored, *ramUsed};
}

std::optional<ZramUse> ReadZramUse(const std::string& sysRoot, unsigned number) {
  return ParseZramMmStat(ReadWholeFile(sysRoot + "/block/zram" + std::to_string(number) + "/mm_stat"));
}

SwapInRam ReadSwapInRam(const std::string& procRoot, const std::string& sysRoot) {
  SwapInRam swap;
  for (const SwapArea& area : ParseSwaps(ReadWholeFile(procRoot + "/swaps"))) {
    swap.SwapSize += area.Size;
    const auto zram = ZramNumber(area.Name);
    if (!zram) continue;
    swap.Zram = true;
    swap.ZramSize += area.Size;
    const auto use = ReadZramUse(sysRoot, *zram);
    // The device is already counted in Zram and ZramSize, so an unreadable mm_stat costs just its
    // RamUsed and Stored.
    if (!use) continue;
    swap.RamUsed += use->RamUsed;
    swap.Stored += use->Stored;
  }

  const std::string meminfo = ReadWholeFile(procRoot + "/meminfo");
  const auto pool = MemInfoField(meminfo, "Zswap:");
  const auto stored = MemInfoField(meminfo, "Zswapped:");
  std::string enabled = ReadWholeFile(sysRoot + "/module/zswap/parameters/enabled");
  while (!enabled.empty() && (enabled.back() == '\n' || enabled.back() == ' ')) enabled.pop_back();
  // Enabled zswap does nothing without a swap area behind it; pages it took in while
  // on stay in its pool after it is turned off.
  swap.Zswap = (enabled == "Y" && swap.SwapSize > 0) || pool.value_or(0) > 0;
  if (swap.Zswap) {
    swap.RamUsed += pool.value_or(0);
    swap.Stored += stored.value_or(0);
  }
  return swap;
}
