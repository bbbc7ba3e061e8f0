#pragma once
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
  LinuxMemorySource();
  MemoryCounters Read() override;
  std::optional<double> ReadPressure() override;
  // Whose memory the figures are: the cgroup whose limit bounds them, found at
  // construction; none where they are the machine's.
  const MemoryScope& Scope() const { return scope_; }

  // The files of one cgroup level: v2 memory.max, memory.current, memory.stat,
  // memory.swap.max and memory.swap.current; v1 the memory and memory+swap counterparts.
  struct LevelFiles {
    KeptOpenFile limit, usage, stat, swapLimit, swapUsage;
  };

 private:
  bool v2_ = false;
  KeptOpenFile memInfo_;
  std::vector<LevelFiles> limitedLevels_;
  KeptOpenFile pressure_;
  MemoryScope scope_;
};
