/*
 * Checks which programs are named as holding the most memory, which as having given up the most
 * between two scans, and how such a list reads as text. The scans are built by hand, one process
 * at a time; the ranking adds processes up by program name and returns name and byte pairs,
 * largest first, which the text functions then turn into rounded sizes and shortened names. Ties
 * are settled by name, so the expected lists do not depend on the order of a scan.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ProgramSizes.h"
#include "engine/ProgramSizesText.h"
#include "engine/ShownName.h"

// A failed comparison names the programs.
void PrintTo(const ProgramSize& program, std::ostream* out) { *out << program.Name << " " << program.Bytes; }

namespace {

constexpr std::uint64_t MiB = 1024 * 1024, GiB = 1024 * MiB;

constexpr std::uint64_t KiB = 1024;

// A process of a scan: its figures in bytes; Counted, a member of the memory shown.
ProcessMemory Process(int pid, std::uint64_t start, const char* program, std::uint64_t size,
                      std::uint64_t resident, std::uint64_t swapped = 0, bool counted = true) {
  ProcessMemory p;
  p.Pid = pid;
  p.StartTime = start;
  p.Program = program;
  // Taken as given, not summed from the other two figures, so a row can set them against each
  // other.
  p.Size = size;
  p.Resident = resident;
  p.Swapped = swapped;
  p.Counted = counted;
  return p;
}

TEST(ProgramSizes, HoldingMostTakesTheLargestProgramsOfTheMemoryShown) {
  // java has 900 MiB resident but a size of 800, so the expected 800 shows that size ranks the
  // programs. Sizes add up by name: code is 1000 + 200 MiB, firefox 2 + 1 GiB.
  const std::vector<ProcessMemory> scan = {
      Process(1, 1, "code", 1000 * MiB, 10), Process(2, 1, "firefox", 2 * GiB, 5),
      Process(3, 1, "java", 800 * MiB, 900 * MiB), Process(4, 1, "bash", 5 * MiB, 5 * MiB),
      Process(5, 1, "code", 200 * MiB, 10), Process(6, 1, "firefox", GiB, 5),
      // Outside the cgroup whose figures are shown: however large, not named.
      Process(7, 1, "cc1plus", 16 * GiB, 16 * GiB, 0, false),
  };
  EXPECT_EQ(HoldingMost(scan, 3),
            (std::vector<ProgramSize>{{"firefox", 3 * GiB}, {"code", 1200 * MiB}, {"java", 800 * MiB}}));
  // A limit above the number of programs returns what there is: four names out of seven processes,
  // cc1plus not among them.
  EXPECT_EQ(HoldingMost(scan, 10).size(), 4u);
  EXPECT_TRUE(HoldingMost(scan, 0).empty());
  EXPECT_TRUE(HoldingMost({}, 3).empty());
  // Equal sizes: by name, whatever the scan's order.
  EXPECT_EQ(HoldingMost({Process(1, 1, "b", 7, 0), Process(2, 1, "a", 7, 0), Process(3, 1, "c", 7, 0)}, 2),
            (std::vector<ProgramSize>{{"a", 7}, {"b", 7}}));
}

// Who gave up memory is counted process by process, each known by its pid and start
// time, and only then added up by program.
TEST(ProgramSizes, GaveUpMostCountsTheProcessesThatLivedThroughTheRun) {
  const struct {
    const char* name;
    // The expected figures match the larger of a process's fall in resident memory and its rise in
    // swap, not their sum: bighold loses 264 MiB and gains 264 MiB of swap, yet gives up 264. A
    // process must be in both scans and counted in both. Comparing totals by name instead would
    // credit quitter, 302 MiB before and 150 after, with the memory of its ended process.
    std::vector<ProcessMemory> before, after;
    // Raises the cutoff for small amounts. With 1000 MiB freed, 5 MiB - 1 is dropped and 5 MiB + 1
    // is listed, so the line runs at about half a percent; with 0 freed, 63 KiB is still too
    // little and 64 KiB is enough.
    std::uint64_t freed;
    std::vector<ProgramSize> expected;
  } cases[] = {
      {"resident memory that fell, added up by program",
       {Process(10, 5, "editor", 40 * MiB, 30 * MiB), Process(11, 6, "editor", 9 * MiB, 5 * MiB),
        Process(12, 6, "java", 900 * MiB, 800 * MiB)},
       {Process(12, 6, "java", 900 * MiB, 100 * MiB), Process(11, 6, "editor", 9 * MiB, 3 * MiB),
        Process(10, 5, "editor", 40 * MiB, 10 * MiB)},
       0,
       {{"java", 700 * MiB}, {"editor", 22 * MiB}}},
      {"a process that ended, and one of the same name that stayed untouched",
       {Process(20, 5, "quitter", 152 * MiB, 152 * MiB), Process(21, 5, "quitter", 150 * MiB, 150 * MiB),
        Process(22, 5, "bighold", 300 * MiB, 300 * MiB)},
       {Process(21, 5, "quitter", 150 * MiB, 150 * MiB), Process(22, 5, "bighold", 300 * MiB, 36 * MiB, 264 * MiB)},
       264 * MiB,
       {{"bighold", 264 * MiB}}},
      {"a pid given to another process during the run",
       {Process(30, 100, "java", 500 * MiB, 500 * MiB)},
       {Process(30, 900, "java", 10 * MiB, 10 * MiB)},
       0,
       {}},
      {"a process started during the run, and one that grew",
       {Process(40, 5, "grew", 10 * MiB, 10 * MiB)},
       {Process(41, 7, "started", 100 * MiB, 100 * MiB), Process(40, 5, "grew", 30 * MiB, 30 * MiB)},
       0,
       {}},
      {"pushed to swap while it grew: the rise of its swap counts",
       {Process(50, 5, "builder", 60 * MiB, 50 * MiB, 0)},
       {Process(50, 5, "builder", 100 * MiB, 60 * MiB, 40 * MiB)},
       0,
       {{"builder", 40 * MiB}}},
      {"processes outside the memory shown, before or after",
       {Process(60, 5, "cc1plus", 900 * MiB, 900 * MiB, 0, false), Process(61, 5, "moved", 90 * MiB, 90 * MiB),
        Process(62, 5, "inside", 90 * MiB, 90 * MiB)},
       {Process(60, 5, "cc1plus", 100 * MiB, 100 * MiB, 0, false), Process(61, 5, "moved", 10 * MiB, 10 * MiB, 0, false),
        Process(62, 5, "inside", 80 * MiB, 80 * MiB)},
       0,
       {{"inside", 10 * MiB}}},
      {"a few Kb is no memory given up",
       {Process(70, 5, "bash", 5 * MiB, 5 * MiB), Process(71, 5, "sleep", MiB, MiB)},
       {Process(70, 5, "bash", 5 * MiB, 5 * MiB - 63 * KiB), Process(71, 5, "sleep", MiB, MiB - 64 * KiB)},
       0,
       {{"sleep", 64 * KiB}}},
      {"well under a percent of what was freed is left out",
       {Process(80, 5, "big", GiB, GiB), Process(81, 5, "small", 10 * MiB, 10 * MiB),
        Process(82, 5, "share", 10 * MiB, 10 * MiB)},
       {Process(80, 5, "big", GiB, 0, GiB), Process(81, 5, "small", 10 * MiB, 10 * MiB - 5 * MiB + 1),
        Process(82, 5, "share", 10 * MiB, 10 * MiB - 5 * MiB - 1)},
       1000 * MiB,
       {{"big", GiB}, {"share", 5 * MiB + 1}}},
      {"the three largest, equals by name",
       {Process(90, 1, "d", 9 * MiB, 9 * MiB), Process(91, 1, "c", 9 * MiB, 9 * MiB),
        Process(92, 1, "b", 9 * MiB, 9 * MiB), Process(93, 1, "a", 9 * MiB, 9 * MiB)},
       {Process(90, 1, "d", 9 * MiB, 0), Process(91, 1, "c", 9 * MiB, 1 * MiB),
        Process(92, 1, "b", 9 * MiB, 1 * MiB), Process(93, 1, "a", 9 * MiB, 1 * MiB)},
       0,
       {{"d", 9 * MiB}, {"a", 8 * MiB}, {"b", 8 * MiB}}},
      {"nothing before", {}, {Process(1, 1, "x", MiB, 0)}, 0, {}},
  };
  // Three names at most: in the row of equals, a, b and c tie at 8 MiB behind d, and c falls off.
  for (const auto& c : cases) EXPECT_EQ(GaveUpMost(c.before, c.after, c.freed, 3), c.expected) << c.name;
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
  // The largest input is one byte short of 2^64, and 2^64 / 2^30 is 17179869184. Adding half a
  // unit in 64 bits before dividing would wrap around and give a figure near zero.
  for (const auto& c : cases) EXPECT_EQ(SizeText(c.bytes), c.text) << c.bytes;
}

TEST(ProgramSizesText, NamesAndSizesOfTheNotice) {
  EXPECT_EQ(ProgramSizesText({{"firefox", 3 * GiB + GiB / 10}, {"code", GiB + GiB / 5}, {"java", 800 * MiB}}),
            "firefox 3.1 Gb, code 1.2 Gb, java 800 Mb");
  EXPECT_EQ(ProgramSizesText({{"bash", 5 * MiB}}), "bash 5 Mb");
  // An empty list gives an empty text, without a separator or a size.
  EXPECT_EQ(ProgramSizesText({}), "");

  // Exactly as long as the limit, which counts bytes, not characters.
  const std::string name32(kShownNameBytes, 'a');
  // The dots come on top of the limit. With a limit of n, n - 1 letters and é make n + 1 bytes,
  // and a plain cut at n would leave half of é; n - 2 letters and é fill n exactly, so é stays and
  // only the b goes.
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
  // An empty name still gets its size, with the separating space in front.
  for (const auto& n : names) EXPECT_EQ(ProgramSizesText({{n.name, MiB}}), n.shown + " 1 Mb") << n.name;
}

}  // namespace
