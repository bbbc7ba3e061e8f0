#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/WindowFakes.h"
#include "ui/PowerCommand.h"

namespace {

constexpr const char* kRefused = "An application refused to terminate";

// A main window reduced to what the power commands touch: its stay-on-top style,
// the answer its confirmation dialog gets, and what it showed and when.
struct PowerWindow {
  bool onTop = true;
  bool answerOk = true;
  std::vector<bool> styleSets;
  std::vector<std::pair<std::string, std::string>> questions;  // caption, question
  std::vector<std::string> messages;
  std::vector<bool> onTopWhileShown;  // the style at each question, request and message

  PowerCommandWindow Seam(FakePower& power) {
    power.onRequest = [this] { onTopWhileShown.push_back(onTop); };
    return PowerCommandWindow{
        [this] { return onTop; },
        [this](bool top) {
          styleSets.push_back(top);
          onTop = top;
        },
        [this](const std::string& caption, const std::string& question) {
          questions.emplace_back(caption, question);
          onTopWhileShown.push_back(onTop);
          return answerOk;
        },
        [this](const std::string& text) {
          messages.push_back(text);
          onTopWhileShown.push_back(onTop);
        }};
  }
};

struct PowerCase {
  const char* name;
  PowerAction action;
  int win32Platform;
  bool onTop;
  bool answerOk;
  bool refuseEnable, refuseDisable, refuseRequest;
  std::vector<std::string> calls;
  bool refusalShown;
};

void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class ConfirmedPowerTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(ConfirmedPowerTest, AsksThenRequestsWithTheWindowOffTopMeanwhile) {
  const PowerCase& c = GetParam();
  FakePower power;
  power.refuseEnable = c.refuseEnable;
  power.refuseDisable = c.refuseDisable;
  power.refuseRequest = c.refuseRequest;
  PowerWindow window;
  window.onTop = c.onTop;
  window.answerOk = c.answerOk;

  ConfirmPowerAction(c.action, c.win32Platform, power, window.Seam(power));

  const std::string caption = c.action == PowerAction::Reboot ? "Reboot" : "Shutdown";
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].first, caption);
  EXPECT_EQ(window.questions[0].second, "Are you sure?");
  EXPECT_EQ(power.calls, c.calls);
  EXPECT_EQ(window.messages,
            c.refusalShown ? std::vector<std::string>{kRefused} : std::vector<std::string>{});
  for (bool top : window.onTopWhileShown) EXPECT_FALSE(top);
  EXPECT_EQ(window.onTop, c.onTop);
  // A window that is not on top is never restyled; one that is goes off and back once.
  EXPECT_EQ(window.styleSets, (c.onTop ? std::vector<bool>{false, true} : std::vector<bool>{}));
}

const std::vector<std::string> kPowerOff = {"privilege on", "poweroff", "privilege off"};
const std::vector<std::string> kRebootNT = {"privilege on", "reboot", "privilege off"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmedPowerTest,
    ::testing::Values(
        PowerCase{"ShutdownOnNtPowersOffWithTheRightAroundIt", PowerAction::Shutdown, 2, true,
                  true, false, false, false, kPowerOff, false},
        PowerCase{"RebootOnNtWithTheRightAroundIt", PowerAction::Reboot, 2, true, true, false,
                  false, false, kRebootNT, false},
        PowerCase{"ShutdownOn95ShutsDownWithoutTheRight", PowerAction::Shutdown, 1, true, true,
                  false, false, false, {"shutdown"}, false},
        PowerCase{"RebootOn95WithoutTheRight", PowerAction::Reboot, 1, false, true, false, false,
                  false, {"reboot"}, false},
        PowerCase{"PlatformBelowOneCountsAs95", PowerAction::Shutdown, 0, true, true, false,
                  false, false, {"shutdown"}, false},
        PowerCase{"PlatformAboveTwoCountsAsNt", PowerAction::Shutdown, 3, true, true, false,
                  false, false, kPowerOff, false},
        PowerCase{"ShutdownCancelledRequestsNothing", PowerAction::Shutdown, 2, true, false,
                  false, false, false, {}, false},
        PowerCase{"RebootCancelledOffTopTouchesNothing", PowerAction::Reboot, 1, false, false,
                  false, false, false, {}, false},
        PowerCase{"RefusedShutdownIsShownAndTheRightGivenBack", PowerAction::Shutdown, 2, true,
                  true, false, false, true, kPowerOff, true},
        PowerCase{"RefusedRebootShowsTheSameText", PowerAction::Reboot, 2, true, true, false,
                  false, true, kRebootNT, true},
        PowerCase{"RefusedOn95", PowerAction::Reboot, 1, true, true, false, false, true,
                  {"reboot"}, true},
        PowerCase{"RightNotGrantedMakesNoRequest", PowerAction::Shutdown, 2, true, true, true,
                  false, false, {"privilege on"}, true},
        PowerCase{"RightNotGivenBackStillCountsTheAcceptedRequest", PowerAction::Shutdown, 2,
                  true, true, false, true, false, kPowerOff, false},
        PowerCase{"RefusedWhileNotOnTopLeavesTheStyleAlone", PowerAction::Shutdown, 2, false,
                  true, false, false, true, kPowerOff, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmedPower, AFailingDialogStillPutsTheWindowBackOnTop) {
  FakePower power;
  PowerWindow window;
  PowerCommandWindow seam = window.Seam(power);
  seam.Confirm = [](const std::string&, const std::string&) -> bool {
    throw std::runtime_error("no dialog");
  };
  EXPECT_THROW(ConfirmPowerAction(PowerAction::Shutdown, 2, power, seam), std::runtime_error);
  EXPECT_TRUE(window.onTop);
  EXPECT_EQ(window.styleSets, (std::vector<bool>{false, true}));
  EXPECT_TRUE(power.calls.empty());
}

// The VCache tab restarts without the dialog and without touching the window.
TEST(DirectReboot, AsksNobodyAndReportsARefusal) {
  const std::pair<bool, std::vector<std::string>> cases[] = {
      {false, {}},
      {true, {kRefused}},
  };
  for (const auto& [refuse, messages] : cases) {
    FakePower power;
    power.refuseRequest = refuse;
    std::vector<std::string> shown;
    RequestPowerAction(PowerAction::Reboot, 2, power,
                       [&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(power.calls, kRebootNT) << "refused " << refuse;
    EXPECT_EQ(shown, messages) << "refused " << refuse;
  }
}

}  // namespace
