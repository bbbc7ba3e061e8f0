// Who holds the memory: a scan of 3,000 processes (status, stat, cmdline and
// smaps_rollup of each, and cgroup where only a cgroup's members count) against one
// plain read of each process's status file, in the same run. The tree is written to a temporary folder in the shapes of /proc, so
// the figure is the same on every machine; the real /proc follows for comparison (its
// smaps_rollup costs the kernel a walk of each process's mappings).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BestTime.h"
#include "platform/linux/ProgramMemoryScan.h"

namespace {

constexpr int kRounds = 9;
constexpr int kProcesses = 3000;
constexpr int kPrograms = 40;

const char kStatus[] =
    "Name:\t%s\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t%d\nNgid:\t0\nPid:\t%d\nPPid:\t1\nTracerPid:\t0\n"
    "Uid:\t1000\t1000\t1000\t1000\nGid:\t1000\t1000\t1000\t1000\nFDSize:\t256\nGroups:\t27 1000 \n"
    "NStgid:\t%d\nNSpid:\t%d\nNSpgid:\t%d\nNSsid:\t%d\nKthread:\t0\nVmPeak:\t  812096 kB\nVmSize:\t  808060 kB\n"
    "VmLck:\t       0 kB\nVmPin:\t       0 kB\nVmHWM:\t  %6d kB\nVmRSS:\t  %6d kB\nRssAnon:\t   41984 kB\n"
    "RssFile:\t   33632 kB\nRssShmem:\t       0 kB\nVmData:\t  101992 kB\nVmStk:\t     520 kB\nVmExe:\t     224 kB\n"
    "VmLib:\t   93112 kB\nVmPTE:\t     460 kB\nVmSwap:\t    %4d kB\nHugetlbPages:\t       0 kB\nCoreDumping:\t0\n"
    "THP_enabled:\t1\nuntag_mask:\t0xffffffffffffffff\nThreads:\t12\nSigQ:\t0/96349\n"
    "SigPnd:\t0000000000000000\nShdPnd:\t0000000000000000\nSigBlk:\t0000000000000000\n"
    "SigIgn:\t0000000000001000\nSigCgt:\t0000000100004003\nCapInh:\t0000000000000000\n"
    "CapPrm:\t0000000000000000\nCapEff:\t0000000000000000\nCapBnd:\t000001ffffffffff\n"
    "CapAmb:\t0000000000000000\nNoNewPrivs:\t0\nSeccomp:\t0\nSeccomp_filters:\t0\n"
    "Speculation_Store_Bypass:\tthread vulnerable\nSpeculationIndirectBranch:\tconditional enabled\n"
    "Cpus_allowed:\tff\nCpus_allowed_list:\t0-7\nMems_allowed:\t00000000,00000001\nMems_allowed_list:\t0\n"
    "voluntary_ctxt_switches:\t2279\nnonvoluntary_ctxt_switches:\t113\n";

const char kRollup[] =
    "55b93165e000-7ffd782ff000 ---p 00000000 00:00 0                          [rollup]\n"
    "Rss:              %6d kB\nPss:              %6d kB\nPss_Dirty:         41984 kB\nPss_Anon:          41984 kB\n"
    "Pss_File:           273 kB\nPss_Shmem:             0 kB\nShared_Clean:      33632 kB\nShared_Dirty:          0 kB\n"
    "Private_Clean:         0 kB\nPrivate_Dirty:     41984 kB\nReferenced:        75616 kB\nAnonymous:         41984 kB\n"
    "KSM:                   0 kB\nLazyFree:              0 kB\nAnonHugePages:         0 kB\nShmemPmdMapped:        0 kB\n"
    "FilePmdMapped:         0 kB\nShared_Hugetlb:        0 kB\nPrivate_Hugetlb:       0 kB\nSwap:             %6d kB\n"
    "SwapPss:          %6d kB\nLocked:                0 kB\n";

const char kStat[] =
    "%d (%s) S 1 %d %d 34816 %d 4194304 2279 0 0 0 120 30 0 0 20 0 12 0 %d 827461632 18904 "
    "18446744073709551615 94371413872640 94371414098993 140727829371504 0 0 0 0 4096 134234626 0 0 0 17 3 0 0 0 0 0 "
    "94371414120432 94371414126880 94371436318720 140727829376873 140727829376893 140727829376893 140727829377006 0\n";

// Where Corvane's figures are a cgroup's, a scan also reads each process's cgroup.
const MemoryScope kScope{true, "/user.slice/user-1000.slice"};

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Printed(const char* format, auto... values) {
  std::string text(8192, '\0');
  text.resize(static_cast<std::size_t>(std::snprintf(text.data(), text.size(), format, values...)));
  return text;
}

// 3,000 processes of 40 programs, with a few kernel threads among them; a tenth have
// no smaps_rollup (another user's processes, as a user sees them), and half live in
// the cgroup kScope.
void WriteTree(const std::string& root) {
  for (int i = 0; i < kProcesses; ++i) {
    const int pid = 1000 + i;
    const std::string dir = root + "/" + std::to_string(pid);
    std::filesystem::create_directory(dir);
    if (i % 50 == 0) {
      Write(dir + "/status", "Name:\tkworker/0:1\nState:\tI (idle)\nTgid:\t" + std::to_string(pid) + "\nKthread:\t1\n");
      Write(dir + "/cmdline", "");
      continue;
    }
    const std::string program = "program" + std::to_string(i % kPrograms);
    const int rss = 10000 + (i * 7919) % 500000, swap = i % 3 == 0 ? 2048 : 0;
    Write(dir + "/status", Printed(kStatus, program.c_str(), pid, pid, pid, pid, pid, pid, rss, rss, swap));
    Write(dir + "/cmdline", "/usr/lib/" + program + "/" + program + std::string("\0--type=renderer\0--lang=en\0", 27));
    Write(dir + "/comm", program + "\n");
    Write(dir + "/stat", Printed(kStat, pid, program.c_str(), pid, pid, pid, 5000000 + i));
    Write(dir + "/cgroup", i % 2 == 0 ? "0::/user.slice/user-1000.slice/session-2.scope\n"
                                      : "0::/system.slice/build.service\n");
    if (i % 10 != 1) Write(dir + "/smaps_rollup", Printed(kRollup, rss, rss / 2, swap, swap / 2));
  }
}

// The floor: the status file of every process folder, opened, read once and closed.
std::size_t ReadEachStatus(const std::string& root) {
  std::size_t bytes = 0;
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) return 0;
  char buffer[8192];
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int fd = ::open((root + "/" + entry->d_name + "/status").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) bytes += static_cast<std::size_t>(n);
    ::close(fd);
  }
  ::closedir(dir);
  return bytes;
}

void Measure(const char* what, const std::string& root) {
  std::size_t sink = 0, processes = 0;
  const double floor = BestTime(kRounds, [&] { sink += ReadEachStatus(root); });
  const auto scanTime = [&](const MemoryScope& scope, std::chrono::milliseconds budget) {
    return BestTime(kRounds, [&] { processes = ScanProcessMemory(root, scope, budget).size(); });
  };
  const double unbounded = scanTime({}, std::chrono::hours(1));
  const double bounded = scanTime({}, kProportionalBudget);
  const double scoped = scanTime(kScope, kProportionalBudget);
  const double statusOnly = scanTime({}, std::chrono::milliseconds(0));
  std::printf("%s: %zu processes with memory\n", what, processes);
  std::printf("  status reads (floor)              %8.3f ms\n", floor * 1e3);
  std::printf("  scan, every smaps_rollup          %8.3f ms  ratio %6.2f\n", unbounded * 1e3, unbounded / floor);
  std::printf("  scan, %3lld ms for smaps_rollup     %8.3f ms  ratio %6.2f\n",
              static_cast<long long>(kProportionalBudget.count()), bounded * 1e3, bounded / floor);
  std::printf("  the same, members of a cgroup     %8.3f ms  ratio %6.2f\n", scoped * 1e3, scoped / floor);
  std::printf("  scan, status files only           %8.3f ms  ratio %6.2f%s\n", statusOnly * 1e3, statusOnly / floor,
              sink == 0 ? "  (nothing read!)" : "");
}

}  // namespace

int main() {
  char dir[] = "/tmp/corvane-bench-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return 1;
  WriteTree(dir);
  Measure("3,000 processes, temp tree", dir);
  std::filesystem::remove_all(dir);
  Measure("this machine's /proc", "/proc");
  return 0;
}
