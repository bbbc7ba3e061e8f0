#pragma once
#include <string>
#include <vector>

#include "platform/MemorySource.h"
#include "platform/linux/KeptOpenFile.h"
#include "platform/linux/MemInfo.h"

// The four counters of this machine as this process sees them: /proc/meminfo,
// bounded by every memory cgroup limit on the way up from its own cgroup.
// Which cgroup levels set a limit is found once, at construction: a refresh then
// reads only the files that can bound the figures (a limit set later is seen by the
// next start). The same goes for the pressure file that speaks for those figures:
// where it is missing, it is never looked for again. Every file read at a refresh is
// kept open from the start.
class LinuxMemorySource : public IMemorySource {
 public:
  // root: the folder that holds the machine's proc and sys folders, empty for this
  // machine's own (a copy of another machine's files in tests).
  explicit LinuxMemorySource(const std::string& root = "");
  MemoryCounters Read() override;
  std::optional<double> ReadPressure() override;
  // Free swap counts only as far as the memory of these figures may go there: not
  // beyond a cgroup's swap allowance (v2 memory.swap.max, v1 memory.memsw.limit_in_bytes),
  // none where a cgroup limit bounds the figures and this process's own v1 cgroup has
  // memory.swappiness 0, and zram only for what its pages would not take back in RAM.
  // Asked at each growth of the balloon, never at a refresh: /proc/swaps and mm_stat
  // are read by name then.
  std::uint64_t ReadHeadroom() override;
  // Whose memory the figures are: the cgroup whose limit bounds them, found at
  // construction; none where they are the machine's.
  const MemoryScope& Scope() const { return scope_; }
  // The last figures read are a cgroup's: its limit bounded physical memory.
  bool CgroupBound() const { return cgroupBound_; }

  // The files of one cgroup level: v2 memory.max, memory.current, memory.stat,
  // memory.swap.max and memory.swap.current; v1 the memory and memory+swap counterparts.
  struct LevelFiles {
    KeptOpenFile limit, usage, stat, swapLimit, swapUsage;
  };

 private:
  // The figures as shown, bounded by the limiting cgroups; host gets the machine's own.
  // Sets cgroupBound_.
  MemoryCounters ReadBounded(MemoryCounters& host);

  std::string root_;
  bool v2_ = false;
  KeptOpenFile memInfo_;
  KeptOpenFile swappiness_;  // v1: memory.swappiness of this process's own cgroup
  std::vector<LevelFiles> limitedLevels_;
  KeptOpenFile pressure_;
  MemoryScope scope_;
  bool cgroupBound_ = false;
};
