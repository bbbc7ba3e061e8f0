/*
 * Checks three decisions made from the program's arguments at start: the passes and target of a
 * command-line optimization, the mode the program runs in, and the notice about arguments that an
 * interactive start ignores. Each test walks a table of inputs and expected results, calls one
 * function per row and prints the input when a row fails. Total memory is passed in as a number,
 * so the targets do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ComOptPlan.h"
#include "app/Entry.h"

namespace {

TEST(ComOptPlan, TargetsFromThePercentageAndSwitch) {
  const struct {
    std::uint32_t totalMb;
    const char* percent;
    const char* sw;
    int passes, target;
  } cases[] = {
      {255, "", "", 1, 0},         // maximal single pass
      {255, "", "/F", 1, 0},       // the switch is not looked at without a percentage
      {255, "50", "", 1, 128},     // 127.5 -> 128
      {255, "30", "", 1, 77},      // 0.3f * 255 = 76.5000030...
      {255, "abc", "", 1, 26},     // unconvertible: 10 %, 25.5000004...
      {255, "50%", "", 1, 26},
      {255, "12.5", "", 1, 26},
      {255, "/F", "", 1, 26},      // "/O /F": the switch is the percentage
      {255, "0", "", 1, 255},      // out of range: everything
      {255, "-5", "", 1, 255},
      {255, "150", "", 1, 255},
      {255, "100", "", 1, 255},
      {255, "1", "", 1, 3},        // 2.55
      {255, " $32", "", 1, 128},   // the one whole-number conversion: blanks and hex
      {4, "1", "", 1, 1},          // 0.04 MB rounds to 0, then 1
      {255, "50", "/F", 3, 128},
      {255, "50", "/f", 3, 128},
      {255, "50", "-F", 1, 128},
      {255, "50", "/G", 1, 128},
      {255, "50", "/FF", 1, 128},
      {24 * 1024, "50", "", 1, 12 * 1024},
  };
  // The target is the percentage of total memory rounded to whole MB, at least 1; 0 marks a run
  // without a percentage. So 50 of 255 gives 127.5 and then 128, while 150 is out of range and
  // gives all 255. Only "/F", in either letter case, raises the passes from 1 to 3.
  for (const auto& c : cases) {
    const ComOptPlan plan = PlanComOpt(c.totalMb, c.percent, c.sw);
    EXPECT_EQ(plan.PassesLeft, c.passes) << c.percent << " " << c.sw;
    EXPECT_EQ(plan.TargetMb, c.target) << c.percent << " " << c.sw;
  }
}

TEST(Entry, OnlyAnExactFirstArgumentSelectsTheUnattendedRunOrThePrintedAnswers) {
  using A = std::vector<std::string>;
  // Only the first argument is compared, whole and untrimmed: " /O" and "--help=1" stay
  // interactive. Letter case is ignored for /O alone, so "-V" prints the version and "-v" opens
  // the window.
  const struct {
    A args;
    ProgramMode mode;
  } cases[] = {
      {{}, ProgramMode::Interactive},
      {{"/O"}, ProgramMode::CommandLine},
      {{"/o"}, ProgramMode::CommandLine},
      {{"/O", "50", "/F"}, ProgramMode::CommandLine},
      {{"/F"}, ProgramMode::Interactive},
      {{"/Optimize"}, ProgramMode::Interactive},
      {{"-O"}, ProgramMode::Interactive},
      {{"O"}, ProgramMode::Interactive},
      {{" /O"}, ProgramMode::Interactive},
      {{""}, ProgramMode::Interactive},
      {{"x", "/O"}, ProgramMode::Interactive},
      {{"--help"}, ProgramMode::Usage},
      {{"-h"}, ProgramMode::Usage},
      {{"--help", "/O"}, ProgramMode::Usage},
      {{"--version"}, ProgramMode::Version},
      {{"-V"}, ProgramMode::Version},
      {{"/O", "--help"}, ProgramMode::CommandLine},
      {{"x", "--version"}, ProgramMode::Interactive},
      {{"--HELP"}, ProgramMode::Interactive},
      {{"-help"}, ProgramMode::Interactive},
      {{"--help=1"}, ProgramMode::Interactive},
      {{"-v"}, ProgramMode::Interactive},
      {{"-H"}, ProgramMode::Interactive},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectMode(c.args), c.mode) << ::testing::PrintToString(c.args);
}

// An interactive start with arguments opens the window all the same and says so once,
// naming the first argument as text and pointing at /O.
TEST(IgnoredArgumentsNotice, NamesTheFirstArgumentOfAnInteractiveStart) {
  const std::string tail =
      "' is not an option; the window opens. To free memory without it: corvane /O [percent] [/F] "
      "(see corvane --help)\n";
  // A control character becomes one question mark, also where UTF-8 needs two bytes for it (c2
  // 9b), while the letter é stays. Names are cut at 40 bytes but not through a character: 39 x's
  // and a two-byte é make 41, so the é goes entirely.
  const struct {
    std::vector<std::string> args;
    std::string named;  // none: no notice
  } cases[] = {
      {{"-O", "50"}, "-O"},
      {{"--bogus"}, "--bogus"},
      {{"x", "--help"}, "x"},
      {{"\x1b]0;title\x07", "/O"}, "?]0;title?"},
      {{"a\xc2\x9b" "31mb"}, "a?31mb"},
      {{"\xc3\xa9t\xc3\xa9"}, "\xc3\xa9t\xc3\xa9"},
      {{std::string(50, 'x')}, std::string(40, 'x') + "..."},
      {{std::string(39, 'x') + "\xc3\xa9"}, std::string(39, 'x') + "..."},
      {{}, ""},
      {{"/O", "50"}, ""},
      {{"--help"}, ""},
      {{"-V"}, ""},
  };
  for (const auto& c : cases) {
    const std::string notice = IgnoredArgumentsNotice(c.args);
    EXPECT_EQ(notice, c.named.empty() ? "" : "corvane: '" + c.named + tail) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
