#pragma once
#include <cstdint>

// The memory counters the engine works from, read together in one go.
struct MemoryCounters {
  std::uint64_t TotalPhys = 0;  // bytes of physical memory
  std::uint64_t AvailPhys = 0;  // bytes of physical memory available
  std::uint64_t TotalPage = 0;  // bytes of swap
  std::uint64_t AvailPage = 0;  // bytes of swap free
  std::uint64_t Cache = 0;      // bytes of page cache (files' pages kept in memory)
};
