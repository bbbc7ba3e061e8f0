/*
 * Adds up a scan's memory figures per program, then sorts the totals by size.
 */
#include "platform/ProgramMemory.h"

#include <algorithm>
#include <map>
#include <string_view>

std::vector<ProgramMemory> GroupByProgram(const std::vector<ProcessMemory>& processes) {
  // The keys only view names held by processes, which must stay unchanged while the map is in use.
  std::map<std::string_view, ProgramMemory> programs;
  for (const ProcessMemory& process : processes) {
    // Skipped before the lookup, because operator[] would create an empty program.
    if (!process.Counted) continue;
    ProgramMemory& program = programs[process.Program];
    program.Size += process.Size;
    program.Resident += process.Resident;
    program.Swapped += process.Swapped;
    ++program.Processes;
  }
  std::vector<ProgramMemory> sorted;
  sorted.reserve(programs.size());
  for (auto& [name, program] : programs) {
    program.Name = name;
    sorted.push_back(std::move(program));
  }
  // The map yields names in byte order, and stability keeps that for equal sizes: a=5, b=5, c=9
  // becomes c, a, b.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ProgramMemory& a, const ProgramMemory& b) { return a.Size > b.Size; });
  return sorted;
}
