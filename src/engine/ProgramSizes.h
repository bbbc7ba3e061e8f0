#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ProcessMemory.h"

// A program and a number of bytes that stands for it: what it holds, or what it gave up.
struct ProgramSize {
  std::string Name;
  std::uint64_t Bytes = 0;

  bool operator==(const ProgramSize&) const = default;
};

// The count programs of a scan that hold the most (Size), largest first; only the
// processes of the memory whose figures are shown count.
std::vector<ProgramSize> HoldingMost(const std::vector<ProcessMemory>& scan, std::size_t count);

// The least a program must have given up to be named: less is what any process's
// memory does by itself from one moment to the next.
constexpr std::uint64_t kLeastGivenUp = 64 * 1024;
// ... and the share of what an optimization freed it must reach (1/200).
constexpr std::uint64_t kLeastGivenUpShare = 200;

// The count programs that gave up the most memory between two scans (before and after
// an optimization that freed `freed` bytes), largest first. Only processes found in
// both scans (the same pid and start time), of the memory whose figures are shown in
// both, count: one that ended or started meanwhile gave nothing to the optimization.
// What a process gave up is the fall of its resident memory, or the rise of its swap
// where that is more (pages pushed out while it grew). The processes of a program are
// added up; a program below kLeastGivenUp, or below freed / kLeastGivenUpShare, is
// left out.
std::vector<ProgramSize> GaveUpMost(const std::vector<ProcessMemory>& before,
                                    const std::vector<ProcessMemory>& after, std::uint64_t freed,
                                    std::size_t count);
