#include "engine/ProgramSizes.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace {

// The count largest, largest first; among equals the name decides, so that the text
// made of them does not change from one call to the next.
std::vector<ProgramSize> Largest(std::vector<ProgramSize> sizes, std::size_t count) {
  const auto larger = [](const ProgramSize& a, const ProgramSize& b) {
    return a.Bytes != b.Bytes ? a.Bytes > b.Bytes : a.Name < b.Name;
  };
  count = std::min(count, sizes.size());
  std::partial_sort(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(count), sizes.end(), larger);
  sizes.resize(count);
  return sizes;
}

}  // namespace

std::vector<ProgramSize> HoldingMost(const std::vector<ProgramMemory>& scan, std::size_t count) {
  std::vector<ProgramSize> sizes;
  sizes.reserve(scan.size());
  for (const ProgramMemory& program : scan) sizes.push_back({program.Name, program.Size});
  return Largest(std::move(sizes), count);
}

std::vector<ProgramSize> GaveUpMost(const std::vector<ProgramMemory>& before,
                                    const std::vector<ProgramMemory>& after, std::size_t count) {
  std::map<std::string_view, std::uint64_t> residentAfter;
  for (const ProgramMemory& program : after) residentAfter.emplace(program.Name, program.Resident);
  std::vector<ProgramSize> given;
  for (const ProgramMemory& program : before) {
    const auto found = residentAfter.find(program.Name);
    if (found == residentAfter.end() || found->second >= program.Resident) continue;
    given.push_back({program.Name, program.Resident - found->second});
  }
  return Largest(std::move(given), count);
}
