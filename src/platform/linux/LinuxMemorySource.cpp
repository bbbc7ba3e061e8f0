#include "platform/linux/LinuxMemorySource.h"

#include <string>

#include "platform/linux/MemoryPressure.h"
#include "platform/linux/WholeFile.h"

namespace {

LinuxMemorySource::LevelFiles OpenLevel(const std::string& dir, bool v2) {
  if (v2)
    return {KeptOpenFile(dir + "/memory.max"), KeptOpenFile(dir + "/memory.current"),
            KeptOpenFile(dir + "/memory.stat"), KeptOpenFile(dir + "/memory.swap.max"),
            KeptOpenFile(dir + "/memory.swap.current")};
  return {KeptOpenFile(dir + "/memory.limit_in_bytes"), KeptOpenFile(dir + "/memory.usage_in_bytes"),
          KeptOpenFile(dir + "/memory.stat"), KeptOpenFile(dir + "/memory.memsw.limit_in_bytes"),
          KeptOpenFile(dir + "/memory.memsw.usage_in_bytes")};
}

CgroupMemory ReadLevel(LinuxMemorySource::LevelFiles& files, bool v2) {
  CgroupMemory level;
  if (v2) {
    level.Limit = ParseCgroupLimit(files.limit.Read());
    if (level.Limit) {
      const std::uint64_t usage = ParseCgroupLimit(files.usage.Read()).value_or(0);
      const std::string_view stat = files.stat.Read();
      const std::uint64_t inactive = StatValue(stat, "inactive_file");
      level.Usage = usage > inactive ? usage - inactive : 0;
      level.Cache = StatValue(stat, "file");
    }
    level.SwapLimit = ParseCgroupLimit(files.swapLimit.Read());
    if (level.SwapLimit) level.SwapUsage = ParseCgroupLimit(files.swapUsage.Read()).value_or(0);
  } else {
    level.Limit = ParseCgroupLimit(files.limit.Read());
    const std::uint64_t usage = ParseCgroupLimit(files.usage.Read()).value_or(0);
    if (level.Limit) {
      const std::string_view stat = files.stat.Read();
      const std::uint64_t inactive = StatValue(stat, "total_inactive_file");
      level.Usage = usage > inactive ? usage - inactive : 0;
      level.Cache = StatValue(stat, "total_cache");
    }
    // v1 limits memory and swap together; the swap allowance is what is left over.
    const auto both = ParseCgroupLimit(files.swapLimit.Read());
    if (both && level.Limit) {
      level.SwapLimit = *both > *level.Limit ? *both - *level.Limit : 0;
      const std::uint64_t bothUsage = ParseCgroupLimit(files.swapUsage.Read()).value_or(0);
      level.SwapUsage = bothUsage > usage ? bothUsage - usage : 0;
    }
  }
  return level;
}

}  // namespace

LinuxMemorySource::LinuxMemorySource() : memInfo_("/proc/meminfo") {
  const CgroupLocation where =
      LocateMemoryCgroup(ReadWholeFile("/proc/self/cgroup"), ReadWholeFile("/proc/self/mountinfo"));
  v2_ = where.V2;
  std::vector<std::string> limitedDirs;
  // The figures are the cgroup's with the smallest limit below the machine's memory.
  std::uint64_t scopeLimit = ParseMemInfo(memInfo_.Read()).TotalPhys;
  for (std::size_t i = 0; i < where.Dirs.size(); ++i) {
    const std::string& dir = where.Dirs[i];
    LevelFiles files = OpenLevel(dir, v2_);
    const CgroupMemory level = ReadLevel(files, v2_);
    if (level.Limit && *level.Limit < scopeLimit) {
      scopeLimit = *level.Limit;
      scope_ = {v2_, where.Paths[i]};
    }
    if (!level.Limit && !level.SwapLimit) continue;
    limitedLevels_.push_back(std::move(files));
    limitedDirs.push_back(dir);
  }
  pressure_ = KeptOpenFile(MemoryPressureFile(v2_, limitedDirs));
}

MemoryCounters LinuxMemorySource::Read() {
  MemoryCounters c = ParseMemInfo(memInfo_.Read());
  for (auto& files : limitedLevels_) c = ApplyCgroup(c, ReadLevel(files, v2_));
  return c;
}

std::optional<double> LinuxMemorySource::ReadPressure() {
  if (!pressure_.IsOpen()) return std::nullopt;
  return ParseMemoryPressure(pressure_.Read());
}
