#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/HelpFile.h"
#include "platform/ProfileFile.h"
#include "platform/linux/LinuxBalloonBuffer.h"
#include "support/TempFiles.h"
#include "ui/MainSettings.h"

namespace {

// The copy the build puts beside the program, which is the one that ships.
std::string ShippedHelpPath() {
  return (std::filesystem::path(CORVANE_BINARY).parent_path() / "CORVANE.HLP").string();
}

class ShippedHelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bytes = ReadFileBytes(ShippedHelpPath());
    ASSERT_FALSE(bytes.empty()) << ShippedHelpPath();
    file = ParseHelpFile(bytes);
  }

  std::string Text(int topic) const {
    const HelpTopic* t = file.Find(topic);
    return t != nullptr ? PlainText(*t) : "";
  }

  HelpFile file;
};

TEST_F(ShippedHelpFile, ParsesWithoutAProblem) {
  for (const HelpProblem& problem : file.Problems) ADD_FAILURE() << "line " << problem.Line << ": " << problem.Message;
}

TEST_F(ShippedHelpFile, EveryNumberTheProgramAsksForHasATopicWithText) {
  // 0: contents and main menu default; 1: About and the main window; 3-7: Help menu;
  // 101-115: menu commands (F1); 302: copyright.
  std::vector<int> numbers = {0, 1, 3, 4, 5, 6, 7, 302};
  for (int n = 101; n <= 115; ++n) numbers.push_back(n);
  for (int n : numbers) {
    SCOPED_TRACE("topic " + std::to_string(n));
    const HelpTopic* topic = file.Find(n);
    ASSERT_NE(topic, nullptr);
    EXPECT_FALSE(topic->Title.empty());
    EXPECT_GE(Text(n).size(), 100u);
  }
}

TEST_F(ShippedHelpFile, LinksLeadToExistingTopicsAndEveryTopicIsInTheContents) {
  for (const HelpTopic& topic : file.Topics) {
    for (int link : topic.Links)
      EXPECT_NE(file.Find(link), nullptr) << "topic " << topic.Number << " links to " << link;
    const bool listed = std::any_of(file.Contents.begin(), file.Contents.end(),
                                    [&](const HelpContentsEntry& e) { return e.Topic == topic.Number; });
    EXPECT_TRUE(listed) << "topic " << topic.Number << " is not in the contents";
  }
  // Every topic but the start page can be reached by following links.
  for (const HelpTopic& topic : file.Topics) {
    if (topic.Number == 0) continue;
    const bool linked = std::any_of(file.Topics.begin(), file.Topics.end(), [&](const HelpTopic& other) {
      return other.Number != topic.Number &&
             std::find(other.Links.begin(), other.Links.end(), topic.Number) != other.Links.end();
    });
    EXPECT_TRUE(linked) << "no topic links to " << topic.Number;
  }
}

// The settings file shown in the help is the one the program writes from scratch
// with its defaults, byte for byte.
TEST_F(ShippedHelpFile, SettingsExampleIsWhatTheProgramWrites) {
  const HelpTopic* topic = file.Find(201);
  ASSERT_NE(topic, nullptr);
  std::string example;
  for (const HelpBlock& block : topic->Body)
    if (block.Kind == HelpBlockKind::Verbatim && block.Spans.at(0).Text.starts_with("[position]"))
      example = block.Spans.at(0).Text + "\n";
  ASSERT_FALSE(example.empty());

  TempDir dir;
  TProfileFile ini(MainSettingsFileName(dir.Path()));
  WriteMainSettings(ini, TMainSettings{});
  EXPECT_EQ(example, ReadFileBytes(MainSettingsFileName(dir.Path())));
}

TEST_F(ShippedHelpFile, StatesTheProgramsOwnFigures) {
  const std::string reserve = std::to_string(kBalloonSafetyReserve / (1024 * 1024)) + " MiB";
  EXPECT_NE(Text(3).find(reserve), std::string::npos) << reserve;
  EXPECT_NE(Text(3).find("oom_score_adj"), std::string::npos);
  for (const char* word : {"/O", "/F", "Esc", "code 0", "DISPLAY"})
    EXPECT_NE(Text(7).find(word), std::string::npos) << word;
  for (const char* word : {"MemAvailable", "SwapTotal", "memory.max", "memory.limit_in_bytes"})
    EXPECT_NE(Text(202).find(word), std::string::npos) << word;
}

// The copyright page states the licence and holds no text waiting to be filled in.
TEST_F(ShippedHelpFile, CopyrightPageNamesTheLicence) {
  std::string lower = Text(302);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"placeholder", "example.org"})
    EXPECT_EQ(lower.find(word), std::string::npos) << word;
  for (const char* word : {"GNU General Public License", "version 3", "any later", "GPL-3.0-or-later"})
    EXPECT_NE(Text(302).find(word), std::string::npos) << word;
}

}  // namespace
