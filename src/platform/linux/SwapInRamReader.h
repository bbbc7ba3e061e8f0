#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SwapInRam.h"

// One line of /proc/swaps, sizes in bytes.
struct SwapArea {
  std::string Name;  // the device or file, as bytes (the kernel's octal escapes undone)
  std::string Type;  // "partition" or "file"
  std::uint64_t Size = 0;
  std::uint64_t Used = 0;

  bool operator==(const SwapArea&) const = default;
};

// The swap areas of a /proc/swaps text; lines that are not one (the heading, junk) are
// left out.
std::vector<SwapArea> ParseSwaps(std::string_view text);

// The number N of a zram device "/dev/zramN"; nothing for any other name.
std::optional<unsigned> ZramNumber(std::string_view name);

// What a zram device holds, from its mm_stat text: the pages stored as they were
// (orig_data_size) and the RAM the device takes for them now (mem_used_total), in bytes.
struct ZramUse {
  std::uint64_t Stored = 0;
  std::uint64_t RamUsed = 0;
};
std::optional<ZramUse> ParseZramMmStat(std::string_view text);

// What zram device N of the system whose sys folder is sysRoot holds; nothing where its
// mm_stat cannot be read.
std::optional<ZramUse> ReadZramUse(const std::string& sysRoot, unsigned number);

// The swap in RAM of the system whose proc and sys folders are procRoot and sysRoot
// ("/proc" and "/sys"): /proc/swaps, each zram device's mm_stat, zswap's enabled
// parameter and the Zswap (pool) and Zswapped (stored) lines of /proc/meminfo. Files
// missing or unreadable count as nothing there; a zram device without a readable
// mm_stat still counts as swap in RAM, taking RAM not known (0).
SwapInRam ReadSwapInRam(const std::string& procRoot, const std::string& sysRoot);
