#include <gtest/gtest.h>

#include <string>

#include "platform/linux/LinuxMemorySource.h"
#include "platform/linux/SwapHeadroom.h"
#include "support/Fakes.h"

namespace {

constexpr std::uint64_t KiB = 1024;

TEST(SwapHeadroom, CountsZramAtWhatItsPagesLeaveFreeAndFirst) {
  const struct {
    const char* name;
    FreeSwap free;
    std::uint64_t allowance, headroom;
  } cases[] = {
      {"no swap", {}, 512 * MiB, 0},
      {"disk swap counts in full", {1024 * MiB, 0, 0, 0}, 4096 * MiB, 1024 * MiB},
      {"no further than the allowance", {1024 * MiB, 0, 0, 0}, 300 * MiB, 300 * MiB},
      {"none allowed", {1024 * MiB, 1024 * MiB, 256 * MiB, 64 * MiB}, 0, 0},
      // 256 MiB held in 64 MiB of RAM: a byte pushed there frees three quarters of one
      {"zram at 4:1", {0, 1024 * MiB, 256 * MiB, 64 * MiB}, 4096 * MiB, 768 * MiB},
      {"zram at 3:1", {0, 300 * MiB, 300 * MiB, 100 * MiB}, 4096 * MiB, 200 * MiB},
      {"zram of pages that do not compress", {0, 1024 * MiB, 100 * MiB, 100 * MiB}, 4096 * MiB, 0},
      {"zram taking more than it holds", {0, 1024 * MiB, 100 * MiB, 120 * MiB}, 4096 * MiB, 0},
      // Too little held to tell a ratio: counted at 2:1.
      {"empty zram", {0, 1024 * MiB, 0, 0}, 4096 * MiB, 512 * MiB},
      {"zram holding only its swap header", {0, 1024 * MiB, 4096, 12288}, 4096 * MiB, 512 * MiB},
      {"zram holding just short of a sample", {0, 1024 * MiB, 16 * MiB - 4096, 16 * MiB}, 4096 * MiB, 512 * MiB},
      {"zram holding a sample", {0, 1024 * MiB, 16 * MiB, 12 * MiB}, 4096 * MiB, 256 * MiB},
      // The allowance may all go to zram: counted there first, the disk gets the rest.
      {"allowance within zram", {1024 * MiB, 1024 * MiB, 256 * MiB, 64 * MiB}, 512 * MiB, 384 * MiB},
      {"allowance past zram", {1024 * MiB, 1024 * MiB, 256 * MiB, 64 * MiB}, 1536 * MiB, 768 * MiB + 512 * MiB},
      {"both in full", {1024 * MiB, 1024 * MiB, 256 * MiB, 64 * MiB}, 8192 * MiB, 768 * MiB + 1024 * MiB},
      // A product of two byte counts passes 64 bits: 16 TiB of zram at 3:1.
      {"large figures", {0, 16ull << 40, 3ull << 40, 1ull << 40}, UINT64_MAX, (32ull << 40) / 3},
  };
  for (const auto& c : cases) EXPECT_EQ(SwapHeadroom(c.free, c.allowance), c.headroom) << c.name;
}

// The machines of tests/fixtures/swap: free swap by kind, and what zram holds.
TEST(SwapHeadroom, FreeSwapOfAMachine) {
  const struct {
    const char* machine;
    FreeSwap free;
  } cases[] = {
      {"none", {}},
      {"missing", {}},
      {"zram", {0, (16380 - 8192) * KiB, 8388608, 4194304}},
      // zram1 has no mm_stat: its free bytes count, what it holds is not known
      {"disk-and-zram", {2097148 * KiB, (16380 - 8192 + 32764) * KiB, 8388608, 4194304}},
      {"not-zram", {2 * 16380 * KiB, 0, 0, 0}},  // names that only look like zram
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    const std::string root = std::string(CORVANE_FIXTURES) + "/swap/" + c.machine;
    const FreeSwap free = ReadFreeSwap(root + "/proc", root + "/sys");
    EXPECT_EQ(free.Disk, c.free.Disk);
    EXPECT_EQ(free.Zram, c.free.Zram);
    EXPECT_EQ(free.ZramStored, c.free.ZramStored);
    EXPECT_EQ(free.ZramRamUsed, c.free.ZramRamUsed);
  }
}

// The machines of tests/fixtures/reserve: Corvane in a cgroup "corvane" limited to
// 512 MiB whose members hold 420 MiB besides reclaimable cache (92 MiB available), or
// in no limited cgroup at all, on a host with a 1 GiB swap file or zram. The figures
// show the swap the limits allow; the headroom counts only what the cgroup's memory can
// really be pushed to, and zram only for what it frees.
TEST(LinuxMemorySource, HeadroomCountsOnlySwapTheMemoryMayUse) {
  constexpr std::uint64_t kAvail = 92 * MiB, kSwapFile = 1048572 * KiB, kHostAvail = 23385228 * KiB;
  const struct {
    const char* machine;
    std::uint64_t availPhys, availPage, headroom;
  } cases[] = {
      // memory.swappiness 0: reclaim at the limit never swaps, whatever memsw allows
      {"v1-swappiness-0", kAvail, kSwapFile, kAvail},
      // memsw 256 MiB above the limit, 56 MiB of it in use
      {"v1-memsw", kAvail, 200 * MiB, kAvail + 200 * MiB},
      // no memsw files (swap accounting off): the host's swap
      {"v1-host-swap", kAvail, kSwapFile, kAvail + kSwapFile},
      // meminfo's free swap without a /proc/swaps to list it: counted as swap on disk
      {"swaps-unlisted", kAvail, kSwapFile, kAvail + kSwapFile},
      // swappiness 0 without a limit: the host's reclaim swaps all the same
      {"v1-swappiness-0-no-limit", kHostAvail, kSwapFile, kHostAvail + kSwapFile},
      {"v2-swap-none", kAvail, 0, kAvail},
      // swap.max 256 MiB, swap.current 56 MiB
      {"v2-swap-partial", kAvail, 200 * MiB, kAvail + 200 * MiB},
      {"v2-swap-max", kAvail, kSwapFile, kAvail + kSwapFile},
      // 512 MiB allowed, all of it may go to zram, which holds 256 MiB in 64 MiB of RAM
      {"v2-zram-and-file", kAvail, 512 * MiB, kAvail + 384 * MiB},
      // 3 GiB of zram free on the host, which holds 1 GiB in 256 MiB of RAM
      {"host-zram", kHostAvail, 3145724 * KiB, kHostAvail + 3145724 * KiB / 4 * 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    LinuxMemorySource source(std::string(CORVANE_FIXTURES) + "/reserve/" + c.machine);
    const MemoryCounters figures = source.Read();
    EXPECT_EQ(figures.AvailPhys, c.availPhys);
    EXPECT_EQ(figures.AvailPage, c.availPage);
    EXPECT_EQ(source.ReadHeadroom(), c.headroom);
  }
}

}  // namespace
