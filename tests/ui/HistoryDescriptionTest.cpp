/*
 * Checks the sentence that puts the history graph into words against fixed samples, with one, both
 * or neither curve shown and with too many or no readings.
 */
#include "ui/HistoryDescription.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Five columns, oldest first; the first two were never read.
const std::deque<THistSample> kSamples = {{0, 0}, {0, 0}, {40, 90}, {27, 70}, {61, 80}};

TEST(HistoryDescription, SaysTheLatestAndTheRangeOfTheCurvesShown) {
  // The readings count back from the newest column: 3 takes {40, 90}, {27, 70} and {61, 80}, so
  // RAM is 61 now and 27 at its lowest. 7 is held to the five columns there are, which lets the
  // zeros in.
  const struct {
    const char* name;
    std::size_t readings;
    bool phys, page;
    const char* text;
  } cases[] = {
      {"both curves", 3, true, true,
       "Free RAM 61% now, lowest 27%, highest 61%; free swap 80% now, lowest 70%, highest 90% (last 3 readings)"},
      {"columns never read are left out", 3, true, false, "Free RAM 61% now, lowest 27%, highest 61% (last 3 readings)"},
      {"swap only", 3, false, true, "free swap 80% now, lowest 70%, highest 90% (last 3 readings)"},
      {"a full graph counts every column", 7, true, false, "Free RAM 61% now, lowest 0%, highest 61% (last 5 readings)"},
      {"one reading", 1, true, true, "Free RAM 61% now, lowest 61%, highest 61%; free swap 80% now, lowest 80%, highest 80% (1 reading)"},
      {"no reading", 0, true, true, "No readings yet"},
      {"no curve", 3, false, false, "No curve shown"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HistoryDescription(kSamples, c.readings, c.phys, c.page), QString::fromUtf8(c.text)) << c.name;
}

TEST(HistoryDescription, AGraphWithoutColumnsHasNoReadings) {
  // Four readings are claimed, but no column backs them.
  EXPECT_EQ(HistoryDescription({}, 4, true, true), "No readings yet");
}

}  // namespace
