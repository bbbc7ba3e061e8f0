#pragma once
#include <cstdint>
#include <optional>

// The four memory counters the engine works from, read together in one go.
struct MemoryCounters {
  std::uint64_t TotalPhys = 0;  // bytes of physical memory
  std::uint64_t AvailPhys = 0;  // bytes of physical memory available
  std::uint64_t TotalPage = 0;  // bytes of swap
  std::uint64_t AvailPage = 0;  // bytes of swap free
};

class IMemorySource {
 public:
  virtual ~IMemorySource() = default;
  virtual MemoryCounters Read() = 0;
  // How hard the memory behind these counters is pressed: the share of the last ten
  // seconds in which every task waited for memory, in per cent. Nothing where the
  // system keeps no such figure.
  virtual std::optional<double> ReadPressure() { return std::nullopt; }
};
