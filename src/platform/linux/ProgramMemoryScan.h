#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProcessMemory.h"
#include "platform/linux/MemInfo.h"

// Who holds the memory: the processes under a proc root. Every
// process's status file can be read by every user; smaps_rollup, with the shares of
// memory that processes hold together, only for one's own processes (or as root).

// One process's figures from its status file, in bytes.
struct ProcessStatus {
  std::string Name;  // the kernel's name of the process, at most 15 bytes
  std::uint64_t Resident = 0;
  std::uint64_t Swapped = 0;
};

// The figures of a status file's text; nothing for a process without memory of its
// own (a kernel thread, a zombie) or a text without a resident size.
std::optional<ProcessStatus> ParseProcessStatus(std::string_view text);

// When a process started, in clock ticks after boot: field 22 of its stat text;
// nothing for a text without it.
std::optional<std::uint64_t> ParseStartTime(std::string_view text);

// What a process holds with shared pages shared out, from the text of its
// smaps_rollup: Pss plus SwapPss (Swap on kernels without SwapPss); nothing without Pss.
std::optional<std::uint64_t> ParseProportionalSize(std::string_view text);

// The program a process runs, from the start of its cmdline (NUL-separated arguments)
// and its status name: the file name of the first argument, without a login shell's
// "-". A first argument with blanks is a title the program set itself ("sshd: alice",
// "/opt/google/chrome/chrome --type=renderer"): its first word names the program
// unless the status name agrees better with the whole. No first argument, as for a
// process that emptied it: the status name.
std::string ProgramName(std::string_view cmdline, std::string_view statusName);

// How long a scan reads smaps_rollup files before it takes the rest of its figures
// from the status files alone. The kernel walks a process's whole memory map for it,
// under the process's lock: a few big, busy processes can take tens of milliseconds.
constexpr std::chrono::milliseconds kProportionalBudget{50};

// Every process with memory under procRoot ("/proc"), in no order. Processes that
// end during the scan and entries that are not processes are left out; a root that
// cannot be read gives nothing. A process counts when it belongs to the scope's
// cgroup (its cgroup file is read only where the scope is a cgroup). smaps_rollup is
// read while the scan is younger than proportionalBudget; after that, and wherever it
// cannot be read, a process's size is its resident and swapped memory (which counts
// shared pages in full). With thousands of processes a scan takes most of a second:
// never on the window's thread, and never on a timer.
std::vector<ProcessMemory> ScanProcessMemory(const std::string& procRoot, const MemoryScope& scope = {},
                                             std::chrono::milliseconds proportionalBudget = kProportionalBudget);
