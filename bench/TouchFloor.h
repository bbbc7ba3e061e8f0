#pragma once
// What writing fresh memory costs at the least, the floor a balloon pass is measured
// against in the same run.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BestTime.h"

// Fastest first touch of `bytes` fresh bytes over `rounds` tries.
inline double TouchFloor(std::uint64_t bytes, bool hugePages, int rounds) {
  return BestOf(
      rounds,
      [&] {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) std::abort();
        madvise(p, bytes, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
        const double seconds = TimeOf([&] {
          std::memset(p, 0, bytes);
          asm volatile("" : : "r"(p) : "memory");
        });
        munmap(p, bytes);
        return seconds;
      },
      [](double seconds) { return seconds; });
}
