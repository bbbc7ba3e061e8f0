#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MemoryCounters.h"

// The host's figures from /proc/meminfo text: MemTotal, MemAvailable (MemFree +
// Buffers + Cached on kernels without it), SwapTotal, SwapFree, Cached, in bytes.
MemoryCounters ParseMemInfo(std::string_view text);

// The bytes of one "Name: N kB" line of /proc/meminfo, its name given with the colon
// ("Zswap:"); nothing where the line is missing or not a number of kB.
std::optional<std::uint64_t> MemInfoField(std::string_view text, std::string_view name);

// What a memory cgroup allows this process, in bytes; unset where there is no limit.
struct CgroupMemory {
  std::optional<std::uint64_t> Limit;
  std::uint64_t Usage = 0;         // memory in use, reclaimable file cache left out
  std::optional<std::uint64_t> SwapLimit;
  std::uint64_t SwapUsage = 0;
  std::optional<std::uint64_t> Cache = std::nullopt;  // its own page cache, read where it is limited
};

// The host's figures bounded by the cgroup: physical memory by the limit and by
// limit minus usage, swap by the cgroup's swap allowance, the cache by its own.
MemoryCounters ApplyCgroup(MemoryCounters host, const CgroupMemory& cgroup);

// A cgroup limit file: a number of bytes, or "max" (v2) / a huge number (v1) for none.
std::optional<std::uint64_t> ParseCgroupLimit(std::string_view text);

// The value of one "name value" line of a memory.stat file, 0 when absent.
std::uint64_t StatValue(std::string_view statText, std::string_view name);

// From /proc/self/cgroup and /proc/self/mountinfo: the folders of this process's
// memory cgroup and of each ancestor up to the mount root, innermost first, and
// whether they are cgroup v2. Empty when no memory controller is mounted.
struct CgroupLocation {
  bool V2 = false;
  std::vector<std::string> Dirs;
  // The same cgroups as /proc/PID/cgroup names them ("/" for the root).
  std::vector<std::string> Paths;
};
CgroupLocation LocateMemoryCgroup(std::string_view procSelfCgroup, std::string_view mountInfo);

// The memory cgroup whose figures are shown, as /proc/PID/cgroup names it; none (an
// empty Cgroup) where they are the whole machine's.
struct MemoryScope {
  bool V2 = false;
  std::string Cgroup;
};

// Whether the process of a /proc/PID/cgroup text counts toward the scope's figures:
// a member of its cgroup or of one below it. Every process counts without a cgroup.
bool InMemoryScope(std::string_view procPidCgroup, const MemoryScope& scope);
