/*
 * Checks how Linux memory figures are derived. Text in the format of /proc/meminfo is parsed into
 * MemoryCounters, cgroup limit and stat text into numbers, and ApplyCgroup then narrows the host's
 * counters by a CgroupMemory. Further cases locate the memory cgroup's folders and decide whose
 * processes its figures count. Input is fixtures and literals with exact results; only the last
 * test reads the live system, so it can check no more than bounds.
 */
#include <gtest/gtest.h>

#include "platform/linux/LinuxMemorySource.h"
#include "platform/linux/WholeFile.h"
#include "platform/linux/MemInfo.h"
#include "support/Fakes.h"

namespace {

std::string Fixture(const std::string& name) {
  return ReadWholeFile(std::string(CORVANE_FIXTURES) + "/proc/" + name);
}

// The "kB" of /proc/meminfo are units of 1024 bytes. The 64-bit type matters: 24683588 * 1024 is
// 25275994112, which 32 bits cannot hold.
constexpr std::uint64_t KiB = 1024;

TEST(MemInfo, HostWithoutSwap) {
  const MemoryCounters c = ParseMemInfo(Fixture("meminfo-host-noswap.txt"));
  EXPECT_EQ(c.TotalPhys, 24683588 * KiB);
  EXPECT_EQ(c.AvailPhys, 24408900 * KiB);  // MemAvailable, not MemFree
  EXPECT_EQ(c.TotalPage, 0u);
  EXPECT_EQ(c.AvailPage, 0u);
  EXPECT_EQ(c.Cache, 56340 * KiB);
}

TEST(MemInfo, KernelWithoutMemAvailableFallsBackToFreePlusCaches) {
  const MemoryCounters c = ParseMemInfo(Fixture("meminfo-old-kernel.txt"));
  EXPECT_EQ(c.TotalPhys, 515596 * KiB);
  // The sum is 269236 KiB. Of its terms only the 150000 comes back as Cache below; the 20480
  // counts as available but not as cache.
  EXPECT_EQ(c.AvailPhys, (98756 + 20480 + 150000) * KiB);
  EXPECT_EQ(c.TotalPage, 1048572 * KiB);
  EXPECT_EQ(c.AvailPage, 524288 * KiB);
  EXPECT_EQ(c.Cache, 150000 * KiB);
}

TEST(MemInfo, JunkAndTruncatedTextGiveZeroesNotGarbage) {
  // A field without a number reads as 0, and the cap then applies: 12 kB available against a total
  // of 0 gives 0, 200 kB against 100 gives 100. A tab, a carriage return or a missing last newline
  // must not spoil a value. HugePages_Total must not be taken for MemTotal.
  const struct {
    const char* text;
    std::uint64_t total, avail;
  } cases[] = {
      {"", 0, 0},
      {"MemTotal:", 0, 0},
      {"MemTotal: abc kB\nMemAvailable: 12 kB\n", 0, 0},  // available never above total
      {"MemTotal: 100 kB\nMemAvailable: 40 kB", 100 * KiB, 40 * KiB},
      {"MemTotal:\t100 kB\r\nMemAvailable:\t200 kB\r\n", 100 * KiB, 100 * KiB},
      {"HugePages_Total: 5\nMemTotal: 8 kB\n", 8 * KiB, 0},
  };
  for (const auto& c : cases) {
    const MemoryCounters m = ParseMemInfo(c.text);
    EXPECT_EQ(m.TotalPhys, c.total) << c.text;
    EXPECT_EQ(m.AvailPhys, c.avail) << c.text;
  }
}

TEST(CgroupLimit, LimitFiles) {
  // No limit is nullopt, not 0, because 0 is a real limit that would leave nothing available.
  EXPECT_EQ(ParseCgroupLimit("max\n"), std::nullopt);
  // This is 2^63 - 4096, a valid number that must still not be taken for a limit.
  EXPECT_EQ(ParseCgroupLimit("9223372036854771712\n"), std::nullopt);  // v1's "none"
  EXPECT_EQ(ParseCgroupLimit("268435456\n"), 268435456u);
  EXPECT_EQ(ParseCgroupLimit(""), std::nullopt);
  // Trailing letters reject the whole text; it is not read as 12.
  EXPECT_EQ(ParseCgroupLimit("12ab"), std::nullopt);
}

TEST(CgroupLimit, StatValues) {
  // Both names occur in the v1 text with different values, so a key has to match the whole name:
  // "inactive_file" is also the tail of "total_inactive_file".
  EXPECT_EQ(StatValue(Fixture("memory.stat-v1.txt"), "total_inactive_file"), 19763200u);
  EXPECT_EQ(StatValue(Fixture("memory.stat-v1.txt"), "inactive_file"), 155648u);
  EXPECT_EQ(StatValue(Fixture("memory.stat-v2.txt"), "inactive_file"), 41943040u);
  EXPECT_EQ(StatValue(Fixture("memory.stat-v1.txt"), "total_cache"), 23763200u);
  EXPECT_EQ(StatValue(Fixture("memory.stat-v2.txt"), "file"), 52428800u);
  EXPECT_EQ(StatValue(Fixture("memory.stat-v2.txt"), "missing"), 0u);
}

// Inside a cgroup /proc/meminfo still shows the host: without the bound a balloon
// would run straight into the cgroup's OOM kill.
TEST(CgroupLimit, BoundsTheHostFigures) {
  // The five figures all differ, so a result that mixes up two fields fails.
  const MemoryCounters host{24 * 1024 * MiB, 20 * 1024 * MiB, 8 * 1024 * MiB, 6 * 1024 * MiB, 3 * 1024 * MiB};
  // Available memory is limit minus usage: 256 - 100 = 156 MiB, and 0 once usage passes the limit.
  // Swap works alike, 512 - 112 = 400 MiB, but an empty swap limit keeps the host's figures while
  // 0 means no swap. The cgroup's cache replaces the host's only when it is given and the limit is
  // below MemTotal.
  const struct {
    const char* name;
    CgroupMemory cg;
    MemoryCounters expected;
  } cases[] = {
      {"no limit", {}, host},
      {"limit below MemTotal", {256 * MiB, 100 * MiB, {}, 0},
       {256 * MiB, 156 * MiB, host.TotalPage, host.AvailPage, host.Cache}},
      {"limit with its own cache", {256 * MiB, 100 * MiB, {}, 0, 40 * MiB},
       {256 * MiB, 156 * MiB, host.TotalPage, host.AvailPage, 40 * MiB}},
      {"limit above MemTotal keeps the host's cache", {64ull * 1024 * MiB, 100 * MiB, {}, 0, 40 * MiB}, host},
      {"limit above MemTotal is no bound", {64ull * 1024 * MiB, 100 * MiB, {}, 0}, host},
      {"usage past the limit", {256 * MiB, 300 * MiB, {}, 0},
       {256 * MiB, 0, host.TotalPage, host.AvailPage, host.Cache}},
      {"no swap allowed", {256 * MiB, 100 * MiB, 0, 0}, {256 * MiB, 156 * MiB, 0, 0, host.Cache}},
      {"swap allowance", {256 * MiB, 100 * MiB, 512 * MiB, 112 * MiB},
       {256 * MiB, 156 * MiB, 512 * MiB, 400 * MiB, host.Cache}},
  };
  for (const auto& c : cases) {
    const MemoryCounters m = ApplyCgroup(host, c.cg);
    EXPECT_EQ(m.TotalPhys, c.expected.TotalPhys) << c.name;
    EXPECT_EQ(m.AvailPhys, c.expected.AvailPhys) << c.name;
    EXPECT_EQ(m.TotalPage, c.expected.TotalPage) << c.name;
    EXPECT_EQ(m.AvailPage, c.expected.AvailPage) << c.name;
    EXPECT_EQ(m.Cache, c.expected.Cache) << c.name;
  }
}

TEST(CgroupLocation, FindsTheMemoryHierarchyAndEveryAncestor) {
  // Dirs and Paths list the same levels in the same order, from the process's own cgroup up to the
  // root of the hierarchy. The order is part of the result, as the vectors are compared whole.
  const struct {
    const char* name;
    const char* cgroup;
    const char* mountinfo;
    bool v2;
    std::vector<std::string> dirs;
    // As /proc/PID/cgroup names the same levels.
    std::vector<std::string> paths;
  } cases[] = {
      {"v1 with named controller", "cgroup-v1.txt", "mountinfo-v1.txt", false,
       {"/sys/fs/cgroup/memory/process_api/9665df9868055a3f1139f682acf1293f",
        "/sys/fs/cgroup/memory/process_api", "/sys/fs/cgroup/memory"},
       {"/process_api/9665df9868055a3f1139f682acf1293f", "/process_api", "/"}},
      {"v2 systemd session", "cgroup-v2.txt", "mountinfo-v2.txt", true,
       {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope",
        "/sys/fs/cgroup/user.slice/user-1000.slice", "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"},
       {"/user.slice/user-1000.slice/session-2.scope", "/user.slice/user-1000.slice", "/user.slice", "/"}},
      {"v2 container with a namespaced root", "cgroup-v2-container.txt", "mountinfo-v2-container.txt", true,
       {"/sys/fs/cgroup"}, {"/"}},
  };
  for (const auto& c : cases) {
    const CgroupLocation where = LocateMemoryCgroup(Fixture(c.cgroup), Fixture(c.mountinfo));
    EXPECT_EQ(where.V2, c.v2) << c.name;
    EXPECT_EQ(where.Dirs, c.dirs) << c.name;
    EXPECT_EQ(where.Paths, c.paths) << c.name;
  }
}

// Whose memory a cgroup's figures count: the members of the cgroup and of those below
// it, as each process's /proc/PID/cgroup names its place.
TEST(CgroupLocation, MembersOfTheMemoryScope) {
  const MemoryScope v2{true, "/user.slice/user-1000.slice"}, v1{false, "/process_api/9665df"};
  // Membership goes by whole path components, not by a text prefix. A v2 scope reads the "0::"
  // line, a v1 scope the line whose controller list contains memory, even as "cpu,memory".
  const struct {
    const char* cgroup;
    MemoryScope scope;
    bool member;
  } cases[] = {
      {"0::/user.slice/user-1000.slice\n", v2, true},
      {"0::/user.slice/user-1000.slice/session-2.scope\n", v2, true},
      {"0::/user.slice/user-1000.slice-old/x.scope\n", v2, false},  // only a like name
      {"0::/user.slice\n", v2, false},                                // above it
      {"0::/system.slice/ssh.service\n", v2, false},
      {"0::/../../other.slice\n", MemoryScope{true, "/"}, false},    // outside the namespace
      {"0::/..\n", MemoryScope{true, "/"}, false},
      {"0::/anything\n", MemoryScope{true, "/"}, true},
      {"", v2, false},
      {"12:pids:/x\n4:memory:/process_api/9665df\n0::/\n", v1, true},
      {"4:cpu,memory:/process_api/9665df/child\n", v1, true},
      {"4:memory:/process_api/other\n0::/process_api/9665df\n", v1, false},  // v1 reads its own line
      {"0::/process_api/9665df\n", v1, false},
      {"0::/system.slice\n", MemoryScope{}, true},  // the machine's figures: everyone
      {"", MemoryScope{}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(InMemoryScope(c.cgroup, c.scope), c.member) << c.cgroup << " in " << c.scope.Cgroup;
}

TEST(CgroupLocation, NoMemoryControllerMeansNoBound) {
  EXPECT_TRUE(LocateMemoryCgroup("", "").Dirs.empty());
  // A v1 membership line finds no v1 memory mount in the v2 mount table, so there is no folder to
  // read a limit from.
  EXPECT_TRUE(LocateMemoryCgroup("4:memory:/a\n", Fixture("mountinfo-v2.txt")).Dirs.empty());
}

// The real reader on this machine: figures that hang together.
TEST(LinuxMemorySource, ReadsThisMachine) {
  LinuxMemorySource source;
  const MemoryCounters c = source.Read();
  // A total left in kB would fail here on a small machine: 8 GiB would read as 8388608, below 16
  // MiB.
  EXPECT_GT(c.TotalPhys, 16 * MiB);
  EXPECT_LE(c.AvailPhys, c.TotalPhys);
  // Not a strict comparison, since both are 0 without swap.
  EXPECT_LE(c.AvailPage, c.TotalPage);
}

}  // namespace
