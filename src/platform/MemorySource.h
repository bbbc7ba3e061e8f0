#pragma once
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
};
