/*
 * Turns the text of /proc/meminfo, cgroup files and the mount table into memory figures and the
 * cgroups that bound them; callers read the files and pass the text in. LocateMemoryCgroup lists
 * the folders from the process's own cgroup upward. What ParseCgroupLimit and StatValue read there
 * fills a CgroupMemory, and ApplyCgroup narrows the ParseMemInfo counters by one such level at a
 * time. InMemoryScope tells from a process's cgroup text whether it belongs to the bounding
 * cgroup.
 */
#include "platform/linux/MemInfo.h"

#include <algorithm>
#include <vector>

#include "platform/linux/TextFields.h"

namespace {

// Compares whole items: "memory" is found in "cpu,memory" but not in "memory_x".
bool HasItem(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (list.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Usage can stand above a limit, where plain unsigned subtraction would wrap to a huge free
// amount.
std::uint64_t SaturatingSub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

MemoryCounters ParseMemInfo(std::string_view text) {
  // A refresh parses /proc/meminfo, so the parsing allocates nothing, and it stops once
  // it has every figure it uses: they stand in the first 16 of its 50-odd lines.
  std::optional<std::uint64_t> total, available, free, buffers, cached, swapTotal, swapFree;
  ForEachKbField(text, [&](std::string_view name, std::uint64_t bytes) {
    if (name == "MemTotal:") total = bytes;
    else if (name == "MemAvailable:") available = bytes;
    else if (name == "MemFree:") free = bytes;
    else if (name == "Buffers:") buffers = bytes;
    else if (name == "Cached:") cached = bytes;
    else if (name == "SwapTotal:") swapTotal = bytes;
    else if (name == "SwapFree:") swapFree = bytes;
    // False ends the walk; a text that lacks one of these fields is read to its end.
    return !(total && available && free && buffers && cached && swapTotal && swapFree);
  });
  MemoryCounters c;
  c.TotalPhys = total.value_or(0);
  // Kernels without MemAvailable get an estimate instead. The clamps here and on the swap keep
  // available within total, so total minus available cannot wrap.
  c.AvailPhys = available ? *available : free.value_or(0) + buffers.value_or(0) + cached.value_or(0);
  c.AvailPhys = std::min(c.AvailPhys, c.TotalPhys);
  c.TotalPage = swapTotal.value_or(0);
  c.AvailPage = std::min(swapFree.value_or(0), c.TotalPage);
  c.Cache = cached.value_or(0);
  return c;
}

// `name` includes the colon, as in "MemTotal:"; the first match wins.
std::optional<std::uint64_t> MemInfoField(std::string_view text, std::string_view name) {
  std::optional<std::uint64_t> value;
  ForEachKbField(text, [&](std::string_view field, std::uint64_t bytes) {
    if (field == name) value = bytes;
    return !value;
  });
  return value;
}

// The line end has to go first, or "max\n" would not equal "max". Text that is no number also
// counts as no limit.
std::optional<std::uint64_t> ParseCgroupLimit(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  if (text == "max") return std::nullopt;
  const auto value = ParseUnsigned(text);
  // v1 spells "no limit" as the largest page-aligned signed 64-bit number.
  if (!value || *value >= (std::uint64_t{1} << 62)) return std::nullopt;
  return value;
}

// The whole first word must match, so "file" passes over "inactive_file". A missing counter gives
// 0.
std::uint64_t StatValue(std::string_view statText, std::string_view name) {
  std::vector<std::string_view> words;
  TextLines lines(statText);
  for (std::string_view line; lines.Next(line);) {
    SplitWords(line, words);
    if (words.size() == 2 && words[0] == name) return ParseUnsigned(words[1]).value_or(0);
  }
  return 0;
}

// Figures only shrink, so levels can be applied one after another. With 16 GiB total and 8
// available, a limit of 4 with 1 used gives 4 total and min(8, 4 - 1) = 3 available.
MemoryCounters ApplyCgroup(MemoryCounters host, const CgroupMemory& cgroup) {
  MemoryCounters c = host;
  if (cgroup.Limit && *cgroup.Limit < c.TotalPhys) {
    c.TotalPhys = *cgroup.Limit;
    c.AvailPhys = std::min(c.AvailPhys, SaturatingSub(*cgroup.Limit, cgroup.Usage));
    if (cgroup.Cache) c.Cache = std::min(c.Cache, *cgroup.Cache);
  }
  if (cgroup.SwapLimit) {
    c.TotalPage = std::min(c.TotalPage, *cgroup.SwapLimit);
    c.AvailPage = std::min(c.AvailPage, SaturatingSub(*cgroup.SwapLimit, cgroup.SwapUsage));
  }
  return c;
}

namespace {

// The paths of a /proc/PID/cgroup text in the memory hierarchy: v1 names the
// controller, v2 has the single "0::" line.
struct MemoryCgroupPaths {
  // Views into the parsed text, which must outlive them. Both are set where v1 and v2 run side by
  // side.
  std::optional<std::string_view> v1, v2;
};

MemoryCgroupPaths ParseMemoryCgroupPaths(std::string_view procPidCgroup) {
  MemoryCgroupPaths paths;
  TextLines lines(procPidCgroup);
  for (std::string_view line; lines.Next(line);) {
    const auto first = line.find(':');
    if (first == std::string_view::npos) continue;
    // Only the first two colons separate fields, so a colon within the path stays part of it.
    const auto second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const auto controllers = line.substr(first + 1, second - first - 1);
    const auto path = line.substr(second + 1);
    if (HasItem(controllers, "memory")) paths.v1 = path;
    else if (line.substr(0, first) == "0" && controllers.empty()) paths.v2 = path;
  }
  return paths;
}

}  // namespace

CgroupLocation LocateMemoryCgroup(std::string_view procSelfCgroup, std::string_view mountInfo) {
  const auto [v1Path, v2Path] = ParseMemoryCgroupPaths(procSelfCgroup);

  CgroupLocation where;
  std::vector<std::string_view> words;
  TextLines mounts(mountInfo);
  for (std::string_view line; mounts.Next(line);) {
    SplitWords(line, words);
    // The number of optional fields before the "-" varies, so what follows is found from the dash,
    // not by a fixed index.
    const auto dash = std::find(words.begin(), words.end(), std::string_view("-"));
    if (words.size() < 5 || dash == words.end() || dash + 3 > words.end()) continue;
    const auto fsType = *(dash + 1);
    const auto superOptions = *(dash + 3 == words.end() ? dash + 2 : dash + 3);
    const bool isV1Memory = fsType == "cgroup" && HasItem(superOptions, "memory") && v1Path;
    // A v1 memory path rules v2 out: the memory controller is then in the v1 hierarchy, and the v2
    // folders have no memory files.
    const bool isV2 = fsType == "cgroup2" && v2Path && !v1Path;
    if (!isV1Memory && !isV2) continue;

    const std::string_view root = words[3];
    const std::string mountPoint(words[4]);
    std::string_view path = isV1Memory ? *v1Path : *v2Path;
    // The path is relative to the hierarchy's root; a mount of a sub-tree shows
    // only what lies below its own root.
    if (root != "/" && path.substr(0, root.size()) == root)
      path.remove_prefix(root.size());
    else if (root != "/")
      path = "/";
    // `rel` is the path below the mount point, `own` the full path in the hierarchy: mount root
    // /pod and path /pod/app give /app and /pod/app.
    std::string rel(path), own(isV1Memory ? *v1Path : *v2Path);
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    while (!own.empty() && own.back() == '/') own.pop_back();
    // Climbs from the own cgroup to the mount point: /a/b gives /a/b, /a and the mount point
    // itself. Dirs and Paths grow together, as callers use one index for both.
    for (;;) {
      where.Dirs.push_back(mountPoint + rel);
      where.Paths.push_back(own.empty() ? "/" : own);
      if (rel.empty()) break;
      rel.erase(rel.rfind('/'));
      own.erase(own.rfind('/'));
    }
    where.V2 = isV2;
    break;
  }
  return where;
}

bool InMemoryScope(std::string_view procPidCgroup, const MemoryScope& scope) {
  if (scope.Cgroup.empty()) return true;
  const MemoryCgroupPaths paths = ParseMemoryCgroupPaths(procPidCgroup);
  const std::optional<std::string_view> path = scope.V2 ? paths.v2 : paths.v1;
  // Outside this process's cgroup namespace a path climbs out of its root.
  if (!path || *path == "/.." || path->substr(0, 4) == "/../") return false;
  // Members of the cgroups below it count: their memory is charged to it too.
  if (scope.Cgroup == "/") return true;
  // The character after the prefix must end a name: scope /a takes in /a and /a/b, but not /ab.
  return path->substr(0, scope.Cgroup.size()) == scope.Cgroup &&
         (path->size() == scope.Cgroup.size() || (*path)[scope.Cgroup.size()] == '/');
}
