#pragma once
#include <cstdint>

// Swap that is compressed RAM rather than disk: zram swap devices, and zswap, which
// keeps pages bound for swap compressed in RAM. Such swap frees less RAM than it
// takes in, as its compressed pages stay in RAM.
struct SwapInRam {
  bool Zram = false;   // a swap area is a zram device
  bool Zswap = false;  // zswap is on for swap areas there are, or still holds pages
  std::uint64_t RamUsed = 0;     // bytes of RAM the compressed swap takes now
  std::uint64_t Stored = 0;      // bytes of swapped pages it holds, as they were before compression
  std::uint64_t ZramSize = 0;    // bytes of swap on zram devices
  std::uint64_t SwapSize = 0;    // bytes of swap of all areas
  // The figures shown are a memory cgroup's: this RAM is the host's, outside them.
  bool FromHost = false;

  bool Any() const { return Zram || Zswap; }
};
