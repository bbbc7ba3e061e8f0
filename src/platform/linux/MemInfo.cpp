#include "platform/linux/MemInfo.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// The lines of a text one by one, without their ends. A refresh parses /proc/meminfo,
// so the parsing allocates nothing.
class Lines {
 public:
  explicit Lines(std::string_view text) : rest_(text) {}
  bool Next(std::string_view& line) {
    if (done_ || rest_.empty()) return false;
    const auto nl = rest_.find('\n');
    line = rest_.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (nl == std::string_view::npos) done_ = true;
    else rest_.remove_prefix(nl + 1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The blank-separated words of a line, into words (whose room is kept from line to line).
void Words(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
}

std::optional<std::uint64_t> ToNumber(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return value;
}

bool HasItem(std::string_view list, std::string_view item) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (list.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

std::uint64_t SaturatingSub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

MemoryCounters ParseMemInfo(std::string_view text) {
  std::optional<std::uint64_t> total, available, free, buffers, cached, swapTotal, swapFree;
  std::vector<std::string_view> words;
  Lines lines(text);
  for (std::string_view line; lines.Next(line);) {
    Words(line, words);
    if (words.size() < 2) continue;
    const auto kb = ToNumber(words[1]);
    if (!kb) continue;
    // Values are in kB; a value without a unit is a page count we have no use for.
    if (words.size() < 3 || words[2] != "kB") continue;
    const std::uint64_t bytes = *kb * 1024;
    const auto name = words[0];
    if (name == "MemTotal:") total = bytes;
    else if (name == "MemAvailable:") available = bytes;
    else if (name == "MemFree:") free = bytes;
    else if (name == "Buffers:") buffers = bytes;
    else if (name == "Cached:") cached = bytes;
    else if (name == "SwapTotal:") swapTotal = bytes;
    else if (name == "SwapFree:") swapFree = bytes;
  }
  MemoryCounters c;
  c.TotalPhys = total.value_or(0);
  c.AvailPhys = available ? *available : free.value_or(0) + buffers.value_or(0) + cached.value_or(0);
  c.AvailPhys = std::min(c.AvailPhys, c.TotalPhys);
  c.TotalPage = swapTotal.value_or(0);
  c.AvailPage = std::min(swapFree.value_or(0), c.TotalPage);
  return c;
}

std::optional<std::uint64_t> ParseCgroupLimit(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  if (text == "max") return std::nullopt;
  const auto value = ToNumber(text);
  // v1 spells "no limit" as the largest page-aligned signed 64-bit number.
  if (!value || *value >= (std::uint64_t{1} << 62)) return std::nullopt;
  return value;
}

std::uint64_t StatValue(std::string_view statText, std::string_view name) {
  std::vector<std::string_view> words;
  Lines lines(statText);
  for (std::string_view line; lines.Next(line);) {
    Words(line, words);
    if (words.size() == 2 && words[0] == name) return ToNumber(words[1]).value_or(0);
  }
  return 0;
}

MemoryCounters ApplyCgroup(MemoryCounters host, const CgroupMemory& cgroup) {
  MemoryCounters c = host;
  if (cgroup.Limit && *cgroup.Limit < c.TotalPhys) {
    c.TotalPhys = *cgroup.Limit;
    c.AvailPhys = std::min(c.AvailPhys, SaturatingSub(*cgroup.Limit, cgroup.Usage));
  }
  if (cgroup.SwapLimit) {
    c.TotalPage = std::min(c.TotalPage, *cgroup.SwapLimit);
    c.AvailPage = std::min(c.AvailPage, SaturatingSub(*cgroup.SwapLimit, cgroup.SwapUsage));
  }
  return c;
}

CgroupLocation LocateMemoryCgroup(std::string_view procSelfCgroup, std::string_view mountInfo) {
  // Find this process's path in the memory hierarchy: v1 names the controller,
  // v2 has the single "0::" line.
  std::optional<std::string_view> v1Path, v2Path;
  Lines lines(procSelfCgroup);
  for (std::string_view line; lines.Next(line);) {
    const auto first = line.find(':');
    if (first == std::string_view::npos) continue;
    const auto second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const auto controllers = line.substr(first + 1, second - first - 1);
    const auto path = line.substr(second + 1);
    if (HasItem(controllers, "memory")) v1Path = path;
    else if (line.substr(0, first) == "0" && controllers.empty()) v2Path = path;
  }

  CgroupLocation where;
  std::vector<std::string_view> words;
  Lines mounts(mountInfo);
  for (std::string_view line; mounts.Next(line);) {
    Words(line, words);
    const auto dash = std::find(words.begin(), words.end(), std::string_view("-"));
    if (words.size() < 5 || dash == words.end() || dash + 3 > words.end()) continue;
    const auto fsType = *(dash + 1);
    const auto superOptions = *(dash + 3 == words.end() ? dash + 2 : dash + 3);
    const bool isV1Memory = fsType == "cgroup" && HasItem(superOptions, "memory") && v1Path;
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
    std::string rel(path);
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    for (;;) {
      where.Dirs.push_back(mountPoint + rel);
      if (rel.empty()) break;
      rel.erase(rel.rfind('/'));
    }
    where.V2 = isV2;
    break;
  }
  return where;
}
