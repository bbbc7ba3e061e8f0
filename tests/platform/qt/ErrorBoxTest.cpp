#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/qt/ApplicationObject.h"
#include "platform/qt/ErrorBox.h"
#include "platform/qt/Guard.h"

namespace {

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Cannot open clipboard", "Cannot open clipboard."},
      {"'12x' is not a valid integer value", "'12x' is not a valid integer value."},
      {"Unable to write to /tmp/corvane.ini", "Unable to write to /tmp/corvane.ini."},
      {"ends in a digit 5", "ends in a digit 5."},
      {"already ends.", "already ends."},
      {"ends in a comma,", "ends in a comma,"},
      {"ends in a bang!", "ends in a bang!"},
      {"ends in a slash/", "ends in a slash/."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases)
    EXPECT_EQ(ErrorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

class GuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorBoxPresenter([this](const QString& caption, const QString& text) {
      boxes.emplace_back(caption, text);
    });
  }
  void TearDown() override { SetErrorBoxPresenter({}); }
  std::vector<std::pair<QString, QString>> boxes;
};

TEST_F(GuardTest, FailureEndsTheHandlerAndShowsTheBoxUnderTheApplicationTitle) {
  Application().Title = QStringLiteral("35328 Kb Free (27%)");
  bool after = false;
  Guarded([&] {
    throw std::runtime_error("Cannot open clipboard");
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "35328 Kb Free (27%)");
  EXPECT_EQ(boxes[0].second, "Cannot open clipboard.");
  Application().Title = QStringLiteral("Corvane");
}

TEST_F(GuardTest, HandlerThatSucceedsShowsNothing) {
  int runs = 0;
  Guarded([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(GuardTest, FailureOfAnyTypeIsCaught) {
  Guarded([] { throw 42; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(boxes[0].second.isEmpty());
}

}  // namespace
