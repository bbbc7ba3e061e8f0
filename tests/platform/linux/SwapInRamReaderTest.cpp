/*
 * Checks the swap reader at two levels. One test runs ReadSwapInRam over whole fixture machines
 * and compares its totals; the others feed text straight to the parsers of the swaps table, zram
 * device names and mm_stat lines. Junk gives an empty list or no value, and sizes listed in KiB
 * come out as bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/SwapInRamReader.h"

namespace {

constexpr std::uint64_t KiB = 1024;

// The machines of tests/fixtures/swap, each with its proc and sys folders.
TEST(SwapInRam, FromTheFilesOfAMachine) {
  const struct {
    const char* machine;
    bool zram, zswap;
    std::uint64_t ramUsed, stored, zramSize, swapSize;
  } cases[] = {
      {"none", false, false, 0, 0, 0, 0},
      {"zram", true, false, 4194304, 8388608, 16380 * KiB, 16380 * KiB},
      // zram1 has no mm_stat: it is swap in RAM, taking RAM not known
      {"disk-and-zram", true, false, 4194304, 8388608, (16380 + 32764) * KiB, (2097148 + 16380 + 32764) * KiB},
      {"zswap", false, true, 10240 * KiB, 40960 * KiB, 0, 4194300 * KiB},
      {"zswap-no-swap", false, false, 0, 0, 0, 0},
      {"zswap-off-holding", false, true, 2048 * KiB, 8192 * KiB, 0, 4194300 * KiB},
      {"not-zram", false, false, 0, 0, 0, 2 * 16380 * KiB},
      {"junk", false, false, 0, 0, 0, 0},
      {"missing", false, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    const std::string root = std::string(CORVANE_FIXTURES) + "/swap/" + c.machine;
    // SwapSize covers disk and zram areas alike, while ZramSize is the zram part: on
    // disk-and-zram, 16380 + 32764 = 49144 KiB are zram, and the disk's 2097148 KiB bring the
    // total to 2146292 KiB.
    const SwapInRam swap = ReadSwapInRam(root + "/proc", root + "/sys");
    EXPECT_EQ(swap.Zram, c.zram);
    EXPECT_EQ(swap.Zswap, c.zswap);
    EXPECT_EQ(swap.Any(), c.zram || c.zswap);
    EXPECT_EQ(swap.RamUsed, c.ramUsed);
    EXPECT_EQ(swap.Stored, c.stored);
    EXPECT_EQ(swap.ZramSize, c.zramSize);
    EXPECT_EQ(swap.SwapSize, c.swapSize);
  }
}

TEST(SwapInRam, SwapsLines) {
  const std::string heading = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
  EXPECT_EQ(ParseSwaps(heading), std::vector<SwapArea>{});
  // Names carry octal escapes for characters that would break the columns: \040 is a blank and
  // \134 a backslash. The last line has no newline and must still be read.
  EXPECT_EQ(ParseSwaps(heading + "/dev/zram0                              partition\t16380\t\t8192\t\t5\n"
                                 "/swap\\040file\\134x                        file\t\t12000000\t0\t\t-2"),
            (std::vector<SwapArea>{{"/dev/zram0", "partition", 16380 * KiB, 8192 * KiB},
                                   {"/swap file\\x", "file", 12000000 * KiB, 0}}));
  // Too few fields, a negative size and a word for a number each drop the line. The last size is
  // 2^54 KiB, which is 2^64 bytes and so one past what 64 bits hold.
  const char* junk[] = {
      "",
      "/dev/zram0 partition\n",
      "/dev/zram0 partition 100\n",
      "/dev/zram0 partition -100 0 5\n",
      "/dev/zram0 partition 100 x 5\n",
      "/dev/zram0 partition 18014398509481984 0 5\n",
  };
  for (const char* text : junk) EXPECT_EQ(ParseSwaps(text), std::vector<SwapArea>{}) << text;
  // A backslash that starts no escape stays as it is.
  const auto odd = ParseSwaps("/a\\04 file 1 0 0\n/b\\ file 1 0 0\n");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].Name, "/a\\04");
  EXPECT_EQ(odd[1].Name, "/b\\");
}

TEST(SwapInRam, ZramDeviceNames) {
  const struct {
    const char* name;
    std::optional<unsigned> number;
  } cases[] = {
      {"/dev/zram0", 0u},        {"/dev/zram12", 12u},     {"/dev/zram", std::nullopt},
      {"/dev/zram0x", std::nullopt}, {"/dev/zram../sda", std::nullopt}, {"/var/dev/zram0", std::nullopt},
      {"/dev/zram-1", std::nullopt}, {"/dev/zram12345678901", std::nullopt}, {"/dev/sda2", std::nullopt},
  };
  // The digits must run to the end of the name and fit an unsigned: 12345678901 is above
  // 4294967295, so it gives no number rather than a wrapped one.
  for (const auto& c : cases) EXPECT_EQ(ZramNumber(c.name), c.number) << c.name;
}

// orig_data_size, compr_data_size, mem_used_total, mem_limit, mem_used_max, ...: every
// field differs, so reading the compressed size (or the peak) for the RAM used shows.
TEST(SwapInRam, ZramMmStat) {
  const struct {
    const char* line;
    std::uint64_t stored, ramUsed;
  } cases[] = {
      {" 8388608  3145728  4194304        0  5242880     1024        0     1024     1024\n", 8388608, 4194304},
      // Older kernels have seven fields: the first three are the same.
      {"100 50 60 0 70 0 0", 100, 60},
  };
  for (const auto& c : cases) {
    const auto use = ParseZramMmStat(c.line);
    ASSERT_TRUE(use) << c.line;
    EXPECT_EQ(use->Stored, c.stored) << c.line;
    EXPECT_EQ(use->RamUsed, c.ramUsed) << c.line;
  }
  // The third field is the RAM used, so a line with two fields is refused, as is one whose third
  // is negative.
  for (const char* junk : {"", "\n", "100 50\n", "a b c\n", "100 50 -1\n"}) EXPECT_FALSE(ParseZramMmStat(junk)) << junk;
}

}  // namespace
