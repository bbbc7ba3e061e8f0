#pragma once
#include <cstdint>
#include <optional>

#include "platform/MemoryCounters.h"

class IMemorySource {
 public:
  virtual ~IMemorySource() = default;
  virtual MemoryCounters Read() = 0;
  // How hard the memory behind these counters is pressed: the share of the last ten
  // seconds in which every task waited for memory, in per cent. Nothing where the
  // system keeps no such figure.
  virtual std::optional<double> ReadPressure() { return std::nullopt; }
  // How much more memory may be taken before it runs out: what is available, plus the
  // RAM that pushing pages out to the swap this memory may use would free. Where
  // nothing more is known, all free swap counts in full.
  virtual std::uint64_t ReadHeadroom() {
    const MemoryCounters now = Read();
    return now.AvailPhys + now.AvailPage;
  }
};
