#pragma once
#include <cstdint>
#include <string>

// One process's memory as a scan of every process read it, at one moment.
struct ProcessMemory {
  int Pid = 0;
  // When it started, in clock ticks after boot: with the pid, it tells the process
  // from a later one that was given the same number.
  std::uint64_t StartTime = 0;
  std::string Program;         // the program it runs, as the user knows it
  std::uint64_t Size = 0;      // bytes it holds in RAM and swap, shared pages shared out
                               // where the system tells (proportional set size)
  std::uint64_t Resident = 0;  // bytes in RAM (resident set size)
  std::uint64_t Swapped = 0;   // bytes in swap
  // A member of the memory whose figures Corvane shows: where they are a memory
  // cgroup's, only that cgroup's processes are; else every process is.
  bool Counted = true;
};
