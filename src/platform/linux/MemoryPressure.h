#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kernel's pressure-stall figure for memory, from the text of /proc/pressure/memory
// or a cgroup v2 memory.pressure file: "full avg10", the share of the last ten seconds
// in which every runnable task waited for memory, in per cent. Nothing when the text
// has no complete "full" line (an older kernel, a short read, anything else).
std::optional<double> ParseMemoryPressure(std::string_view text);

// Which pressure file speaks for the figures Corvane shows: the innermost limiting
// cgroup's memory.pressure where a cgroup v2 limit bounds them, else the system's.
// limitedLevels lists the limiting cgroup folders innermost first.
std::string MemoryPressureFile(bool v2, const std::vector<std::string>& limitedLevels);
