#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ProgramMemory.h"

// A program and a number of bytes that stands for it: what it holds, or what it gave up.
struct ProgramSize {
  std::string Name;
  std::uint64_t Bytes = 0;

  bool operator==(const ProgramSize&) const = default;
};

// The count programs of a scan that hold the most (Size), largest first.
std::vector<ProgramSize> HoldingMost(const std::vector<ProgramMemory>& scan, std::size_t count);

// The count programs that gave up the most resident memory between two scans (before
// and after an optimization), largest first: resident before minus resident after, for
// the programs found in both. A program that ended meanwhile gave up nothing to the
// optimization and is left out, as is one whose resident memory did not shrink.
std::vector<ProgramSize> GaveUpMost(const std::vector<ProgramMemory>& before,
                                    const std::vector<ProgramMemory>& after, std::size_t count);
