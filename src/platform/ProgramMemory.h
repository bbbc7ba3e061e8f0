#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ProcessMemory.h"

// The memory one program holds: all its running processes together, found by a scan
// of the system's processes at one moment.
struct ProgramMemory {
  std::string Name;            // the program's file name, as the user knows it
  std::uint64_t Size = 0;      // bytes it holds in RAM and swap, shared pages shared out
                               // where the system tells (proportional set size)
  std::uint64_t Resident = 0;  // bytes of its processes in RAM (resident set sizes)
  std::uint64_t Swapped = 0;   // bytes of its processes in swap
  int Processes = 0;
};

// The counted processes of a scan grouped by program, the largest Size first (ties by
// name); the processes of other memory than the one shown are left out.
std::vector<ProgramMemory> GroupByProgram(const std::vector<ProcessMemory>& processes);
