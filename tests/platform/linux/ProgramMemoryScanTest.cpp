#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProgramMemory.h"
#include "platform/linux/ProgramMemoryScan.h"
#include "support/TempFiles.h"
#include "support/Unprivileged.h"

namespace {

constexpr std::uint64_t KiB = 1024;

const std::string kTree = std::string(CORVANE_FIXTURES) + "/proc-tree";

struct Expected {
  const char* name;
  std::uint64_t sizeKb, residentKb, swappedKb;
  int processes;
};

void ExpectPrograms(const std::vector<ProgramMemory>& scan, const std::vector<Expected>& expected) {
  ASSERT_EQ(scan.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(scan[i].Name, expected[i].name);
    EXPECT_EQ(scan[i].Size, expected[i].sizeKb * KiB);
    EXPECT_EQ(scan[i].Resident, expected[i].residentKb * KiB);
    EXPECT_EQ(scan[i].Swapped, expected[i].swappedKb * KiB);
    EXPECT_EQ(scan[i].Processes, expected[i].processes);
  }
}

// The fixture's processes, largest first. firefox: its main process by Pss + SwapPss,
// its content process (no smaps_rollup) by VmRSS + VmSwap, under the name of argv[0]
// though its own name is "Isolated Web Co". bash: a login shell ("-bash", whose
// smaps_rollup predates SwapPss, so Swap counts) and a script. python3 runs a script
// and keeps its interpreter's name; memhog emptied its command line; sshd retitled
// itself; the editor's folder has a blank in it. Left out: a kernel thread, a zombie,
// truncated and junk status files, processes that ended before or during the scan,
// and the entries that are no process folders (a file with a number, "self", "1202x").
TEST(ProgramMemoryScan, GroupsTheProcessesOfATreeByProgram) {
  ExpectPrograms(GroupByProgram(ScanProcessMemory(kTree)), {
                                               {"firefox", 307200 + 10240 + 204800 + 51200, 614400, 71680, 2},
                                               {"memhog", 102400, 102400, 0, 1},
                                               {"python3", 30720, 40960, 0, 1},
                                               {"editor", 20480 + 2048, 20480, 2048, 1},
                                               {"bash", 2048 + 512 + 4096 + 1024, 9216, 1536, 2},
                                               {"sshd", 3000, 8192, 0, 1},
                                               {"ninja", 2257, 5616, 0, 1},
                                           });
}

// Past its budget for smaps_rollup files (here none at all) a scan goes on with the
// status figures alone.
TEST(ProgramMemoryScan, PastItsBudgetCountsResidentAndSwapped) {
  ExpectPrograms(GroupByProgram(ScanProcessMemory(kTree, {}, std::chrono::milliseconds(0))),
                 {
                     {"firefox", 409600 + 20480 + 204800 + 51200, 614400, 71680, 2},
                     {"memhog", 102400, 102400, 0, 1},
                     {"python3", 40960, 40960, 0, 1},
                     {"editor", 20480 + 2048, 20480, 2048, 1},
                     {"bash", 5120 + 512 + 4096 + 1024, 9216, 1536, 2},
                     {"sshd", 8192, 8192, 0, 1},
                     {"ninja", 5616, 5616, 0, 1},
                 });
}

// smaps_rollup of another user's process cannot be read: its size falls back to its
// status figures.
TEST(ProgramMemoryScan, UnreadableRollupFallsBackToStatus) {
  TempDir dir;
  const std::string tree = dir.File("proc");
  std::filesystem::copy(kTree, tree, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((tree + "/1300/smaps_rollup").c_str(), 0), 0);
  std::vector<ProgramMemory> scan;
  {
    Unprivileged asUser;
    scan = GroupByProgram(ScanProcessMemory(tree));
  }
  ASSERT_FALSE(scan.empty());
  EXPECT_EQ(scan[0].Name, "firefox");
  EXPECT_EQ(scan[0].Size, (409600 + 20480 + 204800 + 51200) * KiB);
  EXPECT_EQ(scan[0].Resident, 614400 * KiB);
}

// Each process is known by its pid and its start time (from its stat file), which a
// later process given the same pid does not share.
TEST(ProgramMemoryScan, EachProcessWithItsPidAndStartTime) {
  std::vector<ProcessMemory> scan = ScanProcessMemory(kTree);
  std::sort(scan.begin(), scan.end(), [](const ProcessMemory& a, const ProcessMemory& b) { return a.Pid < b.Pid; });
  const struct {
    int pid;
    std::uint64_t start;
    const char* program;
    std::uint64_t residentKb, swappedKb;
  } expected[] = {
      {1201, 5123456, "ninja", 5616, 0},  {1300, 3201000, "firefox", 409600, 20480},
      {1310, 3204500, "firefox", 204800, 51200}, {1400, 2100300, "bash", 5120, 512},
      {1401, 2100950, "bash", 4096, 1024}, {1500, 900, "sshd", 8192, 0},
      {1600, 4000000, "editor", 20480, 2048}, {1700, 4500000, "python3", 40960, 0},
      {1800, 6000000, "memhog", 102400, 0},
  };
  ASSERT_EQ(scan.size(), std::size(expected));
  for (std::size_t i = 0; i < scan.size(); ++i) {
    SCOPED_TRACE(expected[i].pid);
    EXPECT_EQ(scan[i].Pid, expected[i].pid);
    EXPECT_EQ(scan[i].StartTime, expected[i].start);
    EXPECT_EQ(scan[i].Program, expected[i].program);
    EXPECT_EQ(scan[i].Resident, expected[i].residentKb * KiB);
    EXPECT_EQ(scan[i].Swapped, expected[i].swappedKb * KiB);
    EXPECT_TRUE(scan[i].Counted);
  }
}

// Where the figures are a cgroup's, its members and those of the cgroups below it count;
// a process in another cgroup, one whose name only begins the same, or whose cgroup
// file cannot be read does not.
TEST(ProgramMemoryScan, OnlyMembersOfTheScopesCgroupCount) {
  const struct {
    MemoryScope scope;
    std::vector<int> counted;
  } cases[] = {
      {{true, "/user.slice/user-1000.slice"}, {1201, 1300, 1310, 1400, 1600}},
      {{true, "/user.slice/user-1000.slice/session-2.scope"}, {1300, 1310, 1400, 1600}},
      {{true, "/system.slice"}, {1500}},
      {{true, "/"}, {1201, 1300, 1310, 1400, 1500, 1600, 1700, 1800}},
      {{false, "/user.slice"}, {}},  // v1 names no memory controller in these files
      {{}, {1201, 1300, 1310, 1400, 1401, 1500, 1600, 1700, 1800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope.Cgroup);
    std::vector<int> counted;
    for (const ProcessMemory& process : ScanProcessMemory(kTree, c.scope))
      if (process.Counted) counted.push_back(process.Pid);
    std::sort(counted.begin(), counted.end());
    EXPECT_EQ(counted, c.counted);
  }
}

TEST(ProgramMemoryScan, NoTreeGivesNothing) {
  TempDir dir;
  EXPECT_TRUE(ScanProcessMemory(dir.File("missing")).empty());
  EXPECT_TRUE(ScanProcessMemory(dir.Path()).empty());
  WriteFileBytes(dir.File("file"), "1\n");
  EXPECT_TRUE(ScanProcessMemory(dir.File("file")).empty());
}

// The real /proc, as root and as a user: this test program is among the programs,
// holding memory.
TEST(ProgramMemoryScan, FindsThisProgramInTheRealProc) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  for (const bool asUser : {false, true}) {
    SCOPED_TRACE(asUser ? "as a user" : "as this process is");
    std::vector<ProgramMemory> scan;
    if (asUser) {
      Unprivileged user;
      scan = GroupByProgram(ScanProcessMemory("/proc"));
    } else {
      scan = GroupByProgram(ScanProcessMemory("/proc"));
    }
    const auto found = std::find_if(scan.begin(), scan.end(), [&](const ProgramMemory& p) { return p.Name == self; });
    ASSERT_NE(found, scan.end());
    EXPECT_GE(found->Processes, 1);
    EXPECT_GT(found->Size, 0u);
    EXPECT_GT(found->Resident, 0u);
    for (std::size_t i = 1; i < scan.size(); ++i) EXPECT_GE(scan[i - 1].Size, scan[i].Size);
  }
}

TEST(ProgramName, FromTheCommandLineOrTheStatusName) {
  using namespace std::string_literals;
  const struct {
    std::string cmdline;
    const char* statusName;
    const char* expected;
  } cases[] = {
      {"/usr/bin/ninja\0-j\0002\0"s, "ninja", "ninja"},
      {"/usr/lib/firefox/firefox\0-contentproc\0"s, "Isolated Web Co", "firefox"},
      {"ninja"s, "ninja", "ninja"},                          // no path, no ending NUL
      {"line_io/helper\0--x\0"s, "helper", "helper"},       // a relative path
      {""s, "kthreadd", "kthreadd"},                         // nothing: the status name
      {"\0\0"s, "memhog", "memhog"},
      {"/usr/bin/\0"s, "odd", "odd"},                        // a folder: no file name
      {"-bash\0"s, "bash", "bash"},                          // a login shell
      {"-\0"s, "dash", "dash"},
      {"/usr/bin/python3\0/usr/bin/update-manager\0"s, "update-manager", "python3"},
      {"sshd: alice@pts/0\0\0\0"s, "sshd", "sshd"},          // set its own title
      {"nginx: worker process\0"s, "nginx", "nginx"},
      {"/opt/google/chrome/chrome --type=renderer --lang=en\0"s, "chrome", "chrome"},
      {"/opt/My Tools/editor\0notes.txt\0"s, "editor", "editor"},  // a blank in the path
      {"/opt/My Tools/editor\0"s, "something-else", "My"},  // nothing agrees: the first word
      {"/usr/libexec/gnome-shell-calendar-server\0"s, "gnome-shell-cal", "gnome-shell-calendar-server"},
      {" leading blank\0"s, "x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramName(c.cmdline, c.statusName), c.expected) << c.cmdline;
}

TEST(ProcessStatus, FiguresAndNameOfAStatusText) {
  const auto status = ParseProcessStatus("Name:\tIsolated Web Co\nState:\tS (sleeping)\nVmRSS:\t  204800 kB\n"
                                         "VmSwap:\t   51200 kB\n");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->Name, "Isolated Web Co");
  EXPECT_EQ(status->Resident, 204800 * KiB);
  EXPECT_EQ(status->Swapped, 51200 * KiB);

  const char* withoutMemory[] = {
      "",
      "Name:\tkthreadd\nKthread:\t1\nThreads:\t1\n",
      "Name:\tx\nVmRSS:\t",
      "Name:\tx\nVmRSS:\t12\n",
      "Name:\tx\nVmRSS:\t-12 kB\n",
      "Name:\tx\nVmRSS:\t99999999999999999999 kB\n",
      "Name:\tx\nVmRSS:\t18014398509481984 kB\n",  // bytes past 64 bits
  };
  for (const char* text : withoutMemory) EXPECT_FALSE(ParseProcessStatus(text)) << text;
}

TEST(ProcessStatus, StartTimeOfAStatText) {
  const std::string tail = " 1 4194304 1234 0 0 0 120 30 0 0 20 0 1 0 5123456 22020096 1404 18446744073709551615\n";
  const struct {
    std::string text;
    std::optional<std::uint64_t> start;
  } cases[] = {
      {"1201 (ninja) S 1100 1201 1100 34816" + tail, 5123456},
      // A name may hold blanks and parentheses: fields count from the last ")".
      {"1310 (Isolated Web Co) S 1 1310 1310 34816" + tail, 5123456},
      {"66 (a) (b) ) S 1 66 66 34816" + tail, 5123456},
      {"1201 (ninja) S 1100 1201 1100 34816 1 4194304 1234 0 0 0 120 30 0 0 20 0 1 0\n", std::nullopt},
      {"1201 (ninja) S 1100 1201 1100 34816 1 4194304 1234 0 0 0 120 30 0 0 20 0 1 0 x 1\n", std::nullopt},
      {"1201 ninja S 1100", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStartTime(c.text), c.start) << c.text;
}

TEST(ProcessStatus, ProportionalSizeOfARollup) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> kb;
  } cases[] = {
      {"Rss:  5616 kB\nPss:  2257 kB\nSwap:  100 kB\nSwapPss:  40 kB\n", 2257 + 40},
      {"Rss:  5616 kB\nPss:  2257 kB\nSwap:  100 kB\n", 2257 + 100},  // before SwapPss
      {"Rss:  5616 kB\nPss:  2257 kB\n", 2257},
      {"Rss:  5616 kB\nSwap:  100 kB\n", std::nullopt},
      {"", std::nullopt},
      {"Pss: junk kB\n", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto size = ParseProportionalSize(c.text);
    EXPECT_EQ(size, c.kb ? std::optional<std::uint64_t>(*c.kb * KiB) : std::nullopt) << c.text;
  }
}

}  // namespace
