#include "ui/SwapInRamWatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t MiB = 1048576;

// Each kind of compressed swap is named as what it is, in the Pagefile figures' hint, its
// one-line form for the status bar and the tray's line.
TEST(SwapInRamTexts, NameEachKindAndWhatItTakes) {
  const struct {
    const char* name;
    bool zram, zswap;
    std::uint64_t ramUsed;
    const char* hint;
    const char* statusLine;
    const char* trayLine;
  } cases[] = {
      {"none", false, false, 0, "", "", ""},
      {"zram", true, false, 120 * MiB, "Swap here is compressed RAM (zram): it takes 120 Mb of RAM now.",
       "Swap in RAM: 120 Mb (zram)", "Swap in RAM: 120 Mb"},
      {"zswap", false, true, 1536 * MiB, "Swap here is compressed RAM (zswap): it takes 1.5 Gb of RAM now.",
       "Swap in RAM: 1.5 Gb (zswap)", "Swap in RAM: 1.5 Gb"},
      {"both", true, true, 512 * 1024, "Swap here is compressed RAM (zram and zswap): it takes 512 Kb of RAM now.",
       "Swap in RAM: 512 Kb (zram and zswap)", "Swap in RAM: 512 Kb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwapInRam swap;
    swap.Zram = c.zram;
    swap.Zswap = c.zswap;
    swap.RamUsed = c.ramUsed;
    EXPECT_EQ(SwapInRamHint(swap), c.hint);
    EXPECT_EQ(SwapInRamStatusLine(swap), c.statusLine);
    EXPECT_EQ(SwapInRamTrayLine(swap), c.trayLine);
  }
}

}  // namespace
