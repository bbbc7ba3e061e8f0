#pragma once
// What writing fresh memory costs at the least, the floor a balloon pass is measured
// against in the same run.
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

inline double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Fastest first touch of `bytes` fresh bytes over `rounds` tries.
inline double TouchFloor(std::uint64_t bytes, bool hugePages, int rounds) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) std::abort();
    madvise(p, bytes, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    const auto t0 = std::chrono::steady_clock::now();
    std::memset(p, 0, bytes);
    asm volatile("" : : "r"(p) : "memory");
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
    munmap(p, bytes);
  }
  return best;
}
