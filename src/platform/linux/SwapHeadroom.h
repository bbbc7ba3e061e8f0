#pragma once
#include <cstdint>
#include <string>

// The free swap of a machine by what pushing a page there frees: a swap area on disk
// frees the page's RAM, a zram device keeps the page compressed in RAM and frees only
// what compression saved.
struct FreeSwap {
  std::uint64_t Disk = 0;         // free bytes of swap areas that are not zram devices
  std::uint64_t Zram = 0;         // free bytes of zram swap devices
  std::uint64_t ZramStored = 0;   // the pages those devices hold, as they were before compression
  std::uint64_t ZramRamUsed = 0;  // the RAM the devices take for them now
};

// The free swap of the system whose proc and sys folders are procRoot and sysRoot:
// /proc/swaps and each zram device's mm_stat. A zram device without a readable mm_stat
// adds its free bytes, not what it holds.
FreeSwap ReadFreeSwap(const std::string& procRoot, const std::string& sysRoot);

// The RAM that pushing pages out to at most allowance bytes of free swap can free:
// each zram byte counts only for what its pages would not take back in RAM at the
// devices' present compression ratio (half while they hold too little to tell). As
// the kernel may fill the zram devices first, the allowance is counted against them
// first.
std::uint64_t SwapHeadroom(const FreeSwap& free, std::uint64_t allowance);
