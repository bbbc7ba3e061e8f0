/*
 * Ranks programs by what they hold in one scan, or by what they gave up between two. The second
 * matches processes across the scans, adds up their losses by program name and drops the small
 * sums; both end in the same sort and cut.
 */
#include "engine/ProgramSizes.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "platform/ProgramMemory.h"

namespace {

// The count largest, largest first; among equals the name decides, so that the text
// made of them does not change from one call to the next.
std::vector<ProgramSize> Largest(std::vector<ProgramSize> sizes, std::size_t count) {
  const auto larger = [](const ProgramSize& a, const ProgramSize& b) {
    return a.Bytes != b.Bytes ? a.Bytes > b.Bytes : a.Name < b.Name;
  };
  // The sort's middle iterator must stay within the vector: asked for 3 of 2 programs, it returns
  // 2.
  count = std::min(count, sizes.size());
  std::partial_sort(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(count), sizes.end(), larger);
  sizes.resize(count);
  return sizes;
}

std::uint64_t Rise(std::uint64_t from, std::uint64_t to) { return to > from ? to - from : 0; }

}  // namespace

std::vector<ProgramSize> HoldingMost(const std::vector<ProcessMemory>& scan, std::size_t count) {
  std::vector<ProgramSize> sizes;
  for (const ProgramMemory& program : GroupByProgram(scan)) sizes.push_back({program.Name, program.Size});
  return Largest(std::move(sizes), count);
}

std::vector<ProgramSize> GaveUpMost(const std::vector<ProcessMemory>& before,
                                    const std::vector<ProcessMemory>& after, std::uint64_t freed,
                                    std::size_t count) {
  // The start time is part of the key because the system reuses pids. The pointers refer into
  // before, which outlives the map.
  std::map<std::pair<int, std::uint64_t>, const ProcessMemory*> earlier;
  for (const ProcessMemory& process : before)
    if (process.Counted) earlier.emplace(std::pair(process.Pid, process.StartTime), &process);
  std::map<std::string_view, std::uint64_t> given;
  for (const ProcessMemory& process : after) {
    if (!process.Counted) continue;
    const auto found = earlier.find({process.Pid, process.StartTime});
    if (found == earlier.end()) continue;
    const ProcessMemory& was = *found->second;
    const std::uint64_t bytes =
        std::max(Rise(process.Resident, was.Resident), Rise(was.Swapped, process.Swapped));
    if (bytes != 0) given[process.Program] += bytes;
  }
  // Applied to a program's total, not to single processes. The fixed floor decides up to
  // 13,107,200 bytes freed (64 Kb times 200); beyond that the share does.
  const std::uint64_t least = std::max(kLeastGivenUp, freed / kLeastGivenUpShare);
  std::vector<ProgramSize> sizes;
  for (const auto& [name, bytes] : given)
    if (bytes >= least) sizes.push_back({std::string(name), bytes});
  return Largest(std::move(sizes), count);
}
