#include "platform/linux/LinuxMemorySource.h"

#include <unistd.h>

#include "platform/linux/MemoryPressure.h"
#include "platform/linux/WholeFile.h"

namespace {

CgroupMemory ReadLevel(const std::string& dir, bool v2) {
  CgroupMemory level;
  if (v2) {
    level.Limit = ParseCgroupLimit(ReadWholeFile(dir + "/memory.max"));
    if (level.Limit) {
      const std::uint64_t usage = ParseCgroupLimit(ReadWholeFile(dir + "/memory.current")).value_or(0);
      const std::uint64_t inactive = StatValue(ReadWholeFile(dir + "/memory.stat"), "inactive_file");
      level.Usage = usage > inactive ? usage - inactive : 0;
    }
    level.SwapLimit = ParseCgroupLimit(ReadWholeFile(dir + "/memory.swap.max"));
    if (level.SwapLimit)
      level.SwapUsage = ParseCgroupLimit(ReadWholeFile(dir + "/memory.swap.current")).value_or(0);
  } else {
    level.Limit = ParseCgroupLimit(ReadWholeFile(dir + "/memory.limit_in_bytes"));
    const std::uint64_t usage = ParseCgroupLimit(ReadWholeFile(dir + "/memory.usage_in_bytes")).value_or(0);
    if (level.Limit) {
      const std::uint64_t inactive = StatValue(ReadWholeFile(dir + "/memory.stat"), "total_inactive_file");
      level.Usage = usage > inactive ? usage - inactive : 0;
    }
    // v1 limits memory and swap together; the swap allowance is what is left over.
    const auto both = ParseCgroupLimit(ReadWholeFile(dir + "/memory.memsw.limit_in_bytes"));
    if (both && level.Limit) {
      level.SwapLimit = *both > *level.Limit ? *both - *level.Limit : 0;
      const std::uint64_t bothUsage =
          ParseCgroupLimit(ReadWholeFile(dir + "/memory.memsw.usage_in_bytes")).value_or(0);
      level.SwapUsage = bothUsage > usage ? bothUsage - usage : 0;
    }
  }
  return level;
}

}  // namespace

LinuxMemorySource::LinuxMemorySource() {
  const CgroupLocation where =
      LocateMemoryCgroup(ReadWholeFile("/proc/self/cgroup"), ReadWholeFile("/proc/self/mountinfo"));
  v2_ = where.V2;
  for (const auto& dir : where.Dirs) {
    const CgroupMemory level = ReadLevel(dir, v2_);
    if (level.Limit || level.SwapLimit) limitedLevels_.push_back(dir);
  }
  pressureFile_ = MemoryPressureFile(v2_, limitedLevels_);
  if (::access(pressureFile_.c_str(), R_OK) != 0) pressureFile_.clear();
}

MemoryCounters LinuxMemorySource::Read() {
  MemoryCounters c = ParseMemInfo(ReadWholeFile("/proc/meminfo"));
  for (const auto& dir : limitedLevels_) c = ApplyCgroup(c, ReadLevel(dir, v2_));
  return c;
}

std::optional<double> LinuxMemorySource::ReadPressure() {
  if (pressureFile_.empty()) return std::nullopt;
  return ParseMemoryPressure(ReadWholeFile(pressureFile_));
}
