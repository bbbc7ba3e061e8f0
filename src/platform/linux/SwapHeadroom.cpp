#include "platform/linux/SwapHeadroom.h"

#include <algorithm>

#include "platform/FileBytes.h"
#include "platform/linux/SwapInRamReader.h"

FreeSwap ReadFreeSwap(const std::string& procRoot, const std::string& sysRoot) {
  FreeSwap free;
  for (const SwapArea& area : ParseSwaps(ReadWholeFile(procRoot + "/swaps"))) {
    const std::uint64_t unused = area.Size > area.Used ? area.Size - area.Used : 0;
    const auto zram = ZramNumber(area.Name);
    if (!zram) {
      free.Disk += unused;
      continue;
    }
    free.Zram += unused;
    if (const auto use = ReadZramUse(sysRoot, *zram)) {
      free.ZramStored += use->Stored;
      free.ZramRamUsed += use->RamUsed;
    }
  }
  return free;
}

namespace {

// Below this a device's ratio says little: a fresh one holds just the swap header,
// 4 KiB in 12 KiB of RAM, and its allocator's pages weigh on the first few MiB.
constexpr std::uint64_t kZramRatioSample = 16ull * 1024 * 1024;

}  // namespace

std::uint64_t SwapHeadroom(const FreeSwap& free, std::uint64_t allowance) {
  const std::uint64_t zram = std::min(allowance, free.Zram);
  const std::uint64_t disk = std::min(allowance - zram, free.Disk);
  std::uint64_t zramWorth;
  if (free.ZramStored < kZramRatioSample) {
    // No ratio yet. zram packs ordinary program memory two to four times; the low end
    // holds until the first pages pushed there show the real ratio, a growth or two of
    // the balloon later.
    zramWorth = zram / 2;
  } else if (free.ZramRamUsed >= free.ZramStored) {
    zramWorth = 0;  // pages that do not compress free nothing there
  } else {
    zramWorth = static_cast<std::uint64_t>(static_cast<unsigned __int128>(zram) *
                                           (free.ZramStored - free.ZramRamUsed) / free.ZramStored);
  }
  return zramWorth + disk;
}
