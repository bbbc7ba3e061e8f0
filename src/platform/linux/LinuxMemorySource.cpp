#include "platform/linux/LinuxMemorySource.h"

#include <string>

#include "platform/linux/MemoryPressure.h"
#include "platform/linux/SwapHeadroom.h"
#include "platform/linux/TextFields.h"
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

LinuxMemorySource::LinuxMemorySource(const std::string& root)
    : root_(root), memInfo_(root + "/proc/meminfo") {
  const CgroupLocation where = LocateMemoryCgroup(ReadWholeFile(root + "/proc/self/cgroup"),
                                                  ReadWholeFile(root + "/proc/self/mountinfo"));
  v2_ = where.V2;
  if (!v2_ && !where.Dirs.empty())
    swappiness_ = KeptOpenFile(root + where.Dirs.front() + "/memory.swappiness");
  std::vector<std::string> limitedDirs;
  // The figures are the cgroup's with the smallest limit below the machine's memory.
  std::uint64_t scopeLimit = ParseMemInfo(memInfo_.Read()).TotalPhys;
  for (std::size_t i = 0; i < where.Dirs.size(); ++i) {
    const std::string& dir = where.Dirs[i];
    LevelFiles files = OpenLevel(root + dir, v2_);
    const CgroupMemory level = ReadLevel(files, v2_);
    if (level.Limit && *level.Limit < scopeLimit) {
      scopeLimit = *level.Limit;
      scope_ = {v2_, where.Paths[i]};
    }
    if (!level.Limit && !level.SwapLimit) continue;
    limitedLevels_.push_back(std::move(files));
    limitedDirs.push_back(dir);
  }
  pressure_ = KeptOpenFile(root + MemoryPressureFile(v2_, limitedDirs));
}

MemoryCounters LinuxMemorySource::ReadBounded(MemoryCounters& host) {
  host = ParseMemInfo(memInfo_.Read());
  MemoryCounters c = host;
  for (auto& files : limitedLevels_) c = ApplyCgroup(c, ReadLevel(files, v2_));
  cgroupBound_ = c.TotalPhys < host.TotalPhys;
  return c;
}

MemoryCounters LinuxMemorySource::Read() {
  MemoryCounters host;
  return ReadBounded(host);
}

std::uint64_t LinuxMemorySource::ReadHeadroom() {
  MemoryCounters host;
  const MemoryCounters now = ReadBounded(host);
  // Reclaim at a v1 cgroup's limit never swaps the cgroup's pages while its swappiness
  // is 0. The host's own reclaim swaps them all the same, so that counts only where a
  // cgroup's limit, not the host's memory, bounds the figures.
  const bool maySwap = !cgroupBound_ || ParseUnsigned(swappiness_.Read()) != std::uint64_t{0};
  FreeSwap free = ReadFreeSwap(root_ + "/proc", root_ + "/sys");
  // The figures' free swap that /proc/swaps does not list (a listing a moment behind,
  // or none to read) is taken as swap on disk, so the reserve never trusts less swap
  // than the figures show while no zram device is known to take it back.
  const std::uint64_t listed = free.Disk + free.Zram;
  if (host.AvailPage > listed) free.Disk += host.AvailPage - listed;
  return now.AvailPhys + SwapHeadroom(free, maySwap ? now.AvailPage : 0);
}

std::optional<double> LinuxMemorySource::ReadPressure() {
  if (!pressure_.IsOpen()) return std::nullopt;
  return ParseMemoryPressure(pressure_.Read());
}
