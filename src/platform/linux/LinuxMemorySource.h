#pragma once
#include <string>
#include <vector>

#include "platform/MemorySource.h"
#include "platform/linux/MemInfo.h"

// The four counters of this machine as this process sees them: /proc/meminfo,
// bounded by every memory cgroup limit on the way up from its own cgroup.
// Which cgroup levels set a limit is found once, at construction: a refresh then
// reads only the files that can bound the figures (a limit set later is seen by the
// next start). The same goes for the pressure file that speaks for those figures:
// where it is missing, it is never looked for again.
class LinuxMemorySource : public IMemorySource {
 public:
  LinuxMemorySource();
  MemoryCounters Read() override;
  std::optional<double> ReadPressure() override;

 private:
  bool v2_ = false;
  std::vector<std::string> limitedLevels_;
  std::string pressureFile_;  // empty where the kernel keeps no pressure figures
};
