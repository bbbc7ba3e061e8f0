#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ProgramSizes.h"
#include "engine/ProgramSizesText.h"

namespace {

constexpr std::uint64_t MiB = 1024 * 1024, GiB = 1024 * MiB;

ProgramMemory Program(const char* name, std::uint64_t size, std::uint64_t resident) {
  ProgramMemory p;
  p.Name = name;
  p.Size = size;
  p.Resident = resident;
  p.Processes = 1;
  return p;
}

TEST(ProgramSizes, HoldingMostTakesTheLargestSizes) {
  const std::vector<ProgramMemory> scan = {
      Program("code", 1200 * MiB, 10), Program("firefox", 3 * GiB, 5), Program("java", 800 * MiB, 900 * MiB),
      Program("bash", 5 * MiB, 5 * MiB),
  };
  EXPECT_EQ(HoldingMost(scan, 3),
            (std::vector<ProgramSize>{{"firefox", 3 * GiB}, {"code", 1200 * MiB}, {"java", 800 * MiB}}));
  EXPECT_EQ(HoldingMost(scan, 10).size(), 4u);
  EXPECT_TRUE(HoldingMost(scan, 0).empty());
  EXPECT_TRUE(HoldingMost({}, 3).empty());
  // Equal sizes: by name, whatever the scan's order.
  EXPECT_EQ(HoldingMost({Program("b", 7, 0), Program("a", 7, 0), Program("c", 7, 0)}, 2),
            (std::vector<ProgramSize>{{"a", 7}, {"b", 7}}));
}

TEST(ProgramSizes, GaveUpMostComparesResidentMemoryOfTwoScans) {
  const std::vector<ProgramMemory> before = {
      Program("firefox", 3 * GiB, 2 * GiB), Program("java", 900 * MiB, 800 * MiB),
      Program("code", 1 * GiB, 700 * MiB),  Program("ended", 2 * GiB, 2 * GiB),
      Program("grew", 10 * MiB, 10 * MiB),  Program("same", 50 * MiB, 40 * MiB),
      Program("bash", 5 * MiB, 5 * MiB),
  };
  const std::vector<ProgramMemory> after = {
      Program("started", 1 * GiB, 1 * GiB), Program("java", 900 * MiB, 100 * MiB),
      Program("firefox", 3 * GiB, 1536 * MiB), Program("code", 1 * GiB, 600 * MiB),
      Program("grew", 30 * MiB, 30 * MiB),  Program("same", 10 * MiB, 40 * MiB),
      Program("bash", 5 * MiB, 4 * MiB),
  };
  // Size (with swap) plays no part: memory pushed out to swap was given up by RAM.
  EXPECT_EQ(GaveUpMost(before, after, 3),
            (std::vector<ProgramSize>{{"java", 700 * MiB}, {"firefox", 512 * MiB}, {"code", 100 * MiB}}));
  EXPECT_EQ(GaveUpMost(before, after, 10).size(), 4u);  // and bash; not ended, grew, same, started
  EXPECT_TRUE(GaveUpMost(before, before, 3).empty());
  EXPECT_TRUE(GaveUpMost({}, after, 3).empty());
  EXPECT_TRUE(GaveUpMost(before, {}, 3).empty());
}

TEST(ProgramSizesText, SizesInGbMbAndKb) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 Kb"},
      {512, "0 Kb"},                      // half a Kb: to the even neighbour
      {1536, "2 Kb"},
      {300 * 1024, "300 Kb"},
      {MiB / 2, "512 Kb"},                // half a Mb rounds to 0 Mb: shown in Kb
      {MiB / 2 + 1, "1 Mb"},
      {MiB, "1 Mb"},
      {800 * MiB, "800 Mb"},
      {800 * MiB + MiB / 2, "800 Mb"},     // a half to the even
      {801 * MiB + MiB / 2, "802 Mb"},
      {1023 * MiB, "1023 Mb"},
      {1023 * MiB + MiB / 2, "1.0 Gb"},    // would be 1024 Mb
      {GiB, "1.0 Gb"},
      {GiB + GiB / 4, "1.2 Gb"},           // 1.25: to the even
      {GiB + 3 * GiB / 4, "1.8 Gb"},       // 1.75: to the even
      {3 * GiB + GiB / 10, "3.1 Gb"},
      {10 * GiB - 1, "10.0 Gb"},
      {1536 * GiB, "1536.0 Gb"},
      {UINT64_MAX, "17179869184.0 Gb"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(ProgramSizesText, NamesAndSizesOfTheNotice) {
  EXPECT_EQ(ProgramSizesText({{"firefox", 3 * GiB + GiB / 10}, {"code", GiB + GiB / 5}, {"java", 800 * MiB}}),
            "firefox 3.1 Gb, code 1.2 Gb, java 800 Mb");
  EXPECT_EQ(ProgramSizesText({{"bash", 5 * MiB}}), "bash 5 Mb");
  EXPECT_EQ(ProgramSizesText({}), "");

  const std::string name32(kShownNameBytes, 'a');
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"evil\nname\t\x7f", "evil?name??"},
      {name32, name32},
      {name32 + "b", name32 + "..."},
      // Cut before a character that would not fit whole (é is two bytes).
      {std::string(kShownNameBytes - 1, 'a') + "\xC3\xA9", std::string(kShownNameBytes - 1, 'a') + "..."},
      {std::string(kShownNameBytes - 2, 'a') + "\xC3\xA9" + "b", std::string(kShownNameBytes - 2, 'a') + "\xC3\xA9..."},
      {"", ""},
  };
  for (const auto& n : names) EXPECT_EQ(ProgramSizesText({{n.name, MiB}}), n.shown + " 1 Mb") << n.name;
}

}  // namespace
