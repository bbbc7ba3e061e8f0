#pragma once
#include <string>

#include "platform/MemoryCounters.h"
#include "platform/linux/MemInfo.h"

// The four counters of this machine as this process sees them: /proc/meminfo,
// bounded by every memory cgroup limit on the way up from its own cgroup.
class LinuxMemorySource : public IMemorySource {
 public:
  LinuxMemorySource();
  MemoryCounters Read() override;

 private:
  CgroupLocation cgroup_;
};

// Whole text of a small file; empty when it cannot be read.
std::string ReadSmallFile(const std::string& path);
