#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/ErrorBox.h"
#include "support/WindowFakes.h"
#include "ui/PowerCommand.h"

namespace {

constexpr const char* kRefused = "An application refused to terminate";
const std::string kErrorLine = "The system's power service reported an error.";
const std::string kPolicyLine = "Not allowed by the system's policy.";

std::string Refusal(const std::string& reason) { return std::string(kRefused) + "\n" + reason; }

// A main window reduced to what the power commands touch: its stay-on-top style,
// the answer its confirmation dialog gets, whether it offers the commands, and what
// it showed and when.
struct PowerWindow {
  bool onTop = true;
  bool answerOk = true;
  bool commandsEnabled = true;
  std::vector<bool> styleSets;
  std::vector<bool> commandSets;
  std::vector<std::pair<std::string, std::string>> questions;  // caption, question
  std::vector<std::string> messages;
  std::vector<bool> onTopWhileShown;  // the style at each question, request and message
  std::vector<bool> offeredWhileShown;  // whether the commands were offered at each message
  std::function<void()> onMessage;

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
          offeredWhileShown.push_back(commandsEnabled);
          if (onMessage) onMessage();
        },
        [this](bool enabled) {
          commandSets.push_back(enabled);
          commandsEnabled = enabled;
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
  std::vector<std::string> messages;
};

void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class ConfirmedPowerTest : public ::testing::TestWithParam<PowerCase> {};

// With a system that answers at once, as without a bus.
TEST_P(ConfirmedPowerTest, AsksThenRequestsWithTheWindowOffTopMeanwhile) {
  const PowerCase& c = GetParam();
  FakePower power;
  power.refuseEnable = c.refuseEnable;
  power.refuseDisable = c.refuseDisable;
  power.refuseRequest = c.refuseRequest;
  PowerWindow window;
  window.onTop = c.onTop;
  window.answerOk = c.answerOk;
  PowerCommand command(power, c.win32Platform, window.Seam(power));

  command.Confirm(c.action);

  const std::string caption = c.action == PowerAction::Reboot ? "Reboot" : "Shutdown";
  ASSERT_EQ(window.questions.size(), 1u);
  EXPECT_EQ(window.questions[0].first, caption);
  EXPECT_EQ(window.questions[0].second, "Are you sure?");
  EXPECT_EQ(power.calls, c.calls);
  EXPECT_EQ(window.messages, c.messages);
  for (bool top : window.onTopWhileShown) EXPECT_FALSE(top);
  EXPECT_EQ(window.onTop, c.onTop);
  // A window that is not on top is never restyled; one that is goes off and back once.
  EXPECT_EQ(window.styleSets, (c.onTop ? std::vector<bool>{false, true} : std::vector<bool>{}));
  // A request withdraws the commands until its answer has been dealt with.
  EXPECT_EQ(window.commandSets,
            (c.answerOk ? std::vector<bool>{false, true} : std::vector<bool>{}));
  EXPECT_FALSE(command.Waiting());
}

const std::vector<std::string> kPowerOff = {"privilege on", "poweroff", "privilege off"};
const std::vector<std::string> kRebootNT = {"privilege on", "reboot", "privilege off"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmedPowerTest,
    ::testing::Values(
        PowerCase{"ShutdownOnNtPowersOffWithTheRightAroundIt", PowerAction::Shutdown, 2, true,
                  true, false, false, false, kPowerOff, {}},
        PowerCase{"RebootOnNtWithTheRightAroundIt", PowerAction::Reboot, 2, true, true, false,
                  false, false, kRebootNT, {}},
        PowerCase{"ShutdownOn95ShutsDownWithoutTheRight", PowerAction::Shutdown, 1, true, true,
                  false, false, false, {"shutdown"}, {}},
        PowerCase{"RebootOn95WithoutTheRight", PowerAction::Reboot, 1, false, true, false, false,
                  false, {"reboot"}, {}},
        PowerCase{"PlatformBelowOneCountsAs95", PowerAction::Shutdown, 0, true, true, false,
                  false, false, {"shutdown"}, {}},
        PowerCase{"PlatformAboveTwoCountsAsNt", PowerAction::Shutdown, 3, true, true, false,
                  false, false, kPowerOff, {}},
        PowerCase{"ShutdownCancelledRequestsNothing", PowerAction::Shutdown, 2, true, false,
                  false, false, false, {}, {}},
        PowerCase{"RebootCancelledOffTopTouchesNothing", PowerAction::Reboot, 1, false, false,
                  false, false, false, {}, {}},
        PowerCase{"RefusedShutdownIsShownAndTheRightGivenBack", PowerAction::Shutdown, 2, true,
                  true, false, false, true, kPowerOff, {Refusal(kErrorLine)}},
        PowerCase{"RefusedRebootShowsTheSameText", PowerAction::Reboot, 2, true, true, false,
                  false, true, kRebootNT, {Refusal(kErrorLine)}},
        PowerCase{"RefusedOn95", PowerAction::Reboot, 1, true, true, false, false, true,
                  {"reboot"}, {Refusal(kErrorLine)}},
        PowerCase{"RightNotGrantedMakesNoRequest", PowerAction::Shutdown, 2, true, true, true,
                  false, false, {"privilege on"}, {Refusal(kPolicyLine)}},
        PowerCase{"RightNotGivenBackStillCountsTheAcceptedRequest", PowerAction::Shutdown, 2,
                  true, true, false, true, false, kPowerOff, {}},
        PowerCase{"RefusedWhileNotOnTopLeavesTheStyleAlone", PowerAction::Shutdown, 2, false,
                  true, false, false, true, kPowerOff, {Refusal(kErrorLine)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmedPower, AFailingDialogStillPutsTheWindowBackOnTop) {
  FakePower power;
  PowerWindow window;
  PowerCommandWindow seam = window.Seam(power);
  seam.Confirm = [](const std::string&, const std::string&) -> bool {
    throw std::runtime_error("no dialog");
  };
  PowerCommand command(power, 2, seam);
  EXPECT_THROW(command.Confirm(PowerAction::Shutdown), std::runtime_error);
  EXPECT_TRUE(window.onTop);
  EXPECT_EQ(window.styleSets, (std::vector<bool>{false, true}));
  EXPECT_TRUE(power.calls.empty());
  EXPECT_TRUE(window.commandSets.empty());
}

// The second line names what the system said.
TEST(PowerRefusalLine, NamesTheCause) {
  const std::pair<PowerRefusal, std::string> cases[] = {
      {PowerRefusal::NoService, "The system's power service (systemd-logind) is not running."},
      {PowerRefusal::NotAllowed, kPolicyLine},
      {PowerRefusal::Blocked, "Another program is blocking shutdown and restart."},
      {PowerRefusal::Busy, "A shutdown or restart is already under way."},
      {PowerRefusal::NoAnswer, "The system's power service did not answer."},
      {PowerRefusal::Failed, kErrorLine},
  };
  for (const auto& [refusal, line] : cases) {
    SCOPED_TRACE(line);
    FakePower power;
    power.answerLater = true;
    PowerWindow window;
    PowerCommand command(power, 2, window.Seam(power));
    command.Confirm(PowerAction::Reboot);
    ASSERT_TRUE(power.Answer(refusal));
    EXPECT_EQ(window.messages, std::vector<std::string>{Refusal(line)});
  }
}

// The window goes on while the system considers the request: the handler returns at
// once; the right stays on, the commands withdrawn and the window off top until the
// answer, and a second request meanwhile is neither asked about nor made.
TEST(PowerWhileWaiting, TheAnswerFinishesWhatTheClickBegan) {
  const struct {
    const char* name;
    PowerAnswer answer;
    std::vector<std::string> messages;
  } cases[] = {
      {"accepted", std::nullopt, {}},
      {"blocked", PowerRefusal::Blocked,
       {Refusal("Another program is blocking shutdown and restart.")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePower power;
    power.answerLater = true;
    PowerWindow window;
    PowerCommand command(power, 2, window.Seam(power));

    command.Confirm(PowerAction::Shutdown);
    EXPECT_TRUE(command.Waiting());
    EXPECT_EQ(power.calls, (std::vector<std::string>{"privilege on", "poweroff"}));
    EXPECT_FALSE(window.onTop);
    EXPECT_FALSE(window.commandsEnabled);
    EXPECT_TRUE(window.messages.empty());

    command.Confirm(PowerAction::Reboot);
    command.Request(PowerAction::Reboot);
    EXPECT_EQ(window.questions.size(), 1u);
    EXPECT_EQ(power.calls.size(), 2u);

    ASSERT_TRUE(power.Answer(c.answer));
    EXPECT_EQ(power.calls, kPowerOff);
    EXPECT_EQ(window.messages, c.messages);
    // The refusal is shown before the window offers the commands or stays on top again.
    for (bool offered : window.offeredWhileShown) EXPECT_FALSE(offered);
    for (bool top : window.onTopWhileShown) EXPECT_FALSE(top);
    EXPECT_TRUE(window.onTop);
    EXPECT_TRUE(window.commandsEnabled);
    EXPECT_FALSE(command.Waiting());

    // Dealt with: the next click asks again.
    command.Confirm(PowerAction::Reboot);
    EXPECT_EQ(window.questions.size(), 2u);
    EXPECT_EQ(power.calls.back(), "reboot");
  }
}

// The window ends while the system considers the request: the late answer finds
// nothing to call back, and the right is still given back.
TEST(PowerWhileWaiting, AnAnswerAfterTheWindowIsGoneIsDropped) {
  FakePower power;
  power.answerLater = true;
  PowerWindow window;
  auto command = std::make_unique<PowerCommand>(power, 2, window.Seam(power));
  command->Confirm(PowerAction::Shutdown);
  command.reset();
  const std::vector<bool> styleSets = window.styleSets, commandSets = window.commandSets;

  ASSERT_TRUE(power.Answer(PowerRefusal::NotAllowed));
  EXPECT_EQ(power.calls, kPowerOff);
  EXPECT_TRUE(window.messages.empty());
  EXPECT_EQ(window.styleSets, styleSets);
  EXPECT_EQ(window.commandSets, commandSets);
}

// The refusal box runs a modal loop: when the window ends inside it, nothing of the
// window is touched afterwards.
TEST(PowerWhileWaiting, AWindowEndedInsideTheRefusalBoxIsLeftAlone) {
  FakePower power;
  power.answerLater = true;
  PowerWindow window;
  auto command = std::make_unique<PowerCommand>(power, 2, window.Seam(power));
  window.onMessage = [&] { command.reset(); };
  command->Confirm(PowerAction::Reboot);

  ASSERT_TRUE(power.Answer(PowerRefusal::Failed));
  EXPECT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.styleSets, std::vector<bool>{false});
  EXPECT_EQ(window.commandSets, std::vector<bool>{false});
}

// A refusal box that fails is shown as an error box from the answer itself, which
// comes from the event loop; the commands and the style come back all the same.
TEST(PowerWhileWaiting, AFailingRefusalBoxStillGivesTheCommandsBack) {
  std::vector<QString> errors;
  SetErrorBoxPresenter([&](const QString&, const QString& text) { errors.push_back(text); });
  FakePower power;
  power.answerLater = true;
  PowerWindow window;
  window.onMessage = [] { throw std::runtime_error("Cannot show the box"); };
  PowerCommand command(power, 2, window.Seam(power));
  command.Confirm(PowerAction::Shutdown);

  EXPECT_NO_THROW(power.Answer(PowerRefusal::Failed));
  SetErrorBoxPresenter({});
  EXPECT_EQ(errors, std::vector<QString>{QStringLiteral("Cannot show the box.")});
  EXPECT_TRUE(window.onTop);
  EXPECT_TRUE(window.commandsEnabled);
  EXPECT_FALSE(command.Waiting());
}

// Once a refused confirmed request has put the window back on top and the user has
// turned Always on Top off, the VCache tab's restart leaves the window where the user
// put it, whatever its own answer.
TEST(DirectReboot, AfterARefusedConfirmedRequestKeepsTheStyleTheUserChose) {
  for (const bool refuseDirect : {true, false}) {
    SCOPED_TRACE(refuseDirect ? "restart refused" : "restart taken");
    FakePower power;
    power.refuseRequest = true;
    PowerWindow window;
    PowerCommand command(power, 2, window.Seam(power));
    command.Confirm(PowerAction::Shutdown);
    ASSERT_EQ(window.messages.size(), 1u);
    ASSERT_TRUE(window.onTop) << "the refusal put the window back on top";

    window.onTop = false;  // Always on Top turned off
    window.styleSets.clear();
    power.refuseRequest = refuseDirect;
    command.Request(PowerAction::Reboot);
    EXPECT_FALSE(command.Waiting());
    EXPECT_FALSE(window.onTop);
    EXPECT_TRUE(window.styleSets.empty());
  }
}

// The VCache tab restarts without the dialog and without touching the style.
TEST(DirectReboot, AsksNobodyAndReportsARefusal) {
  const std::pair<bool, std::vector<std::string>> cases[] = {
      {false, {}},
      {true, {Refusal(kErrorLine)}},
  };
  for (const auto& [refuse, messages] : cases) {
    FakePower power;
    power.refuseRequest = refuse;
    PowerWindow window;
    PowerCommand command(power, 2, window.Seam(power));
    command.Request(PowerAction::Reboot);
    EXPECT_EQ(power.calls, kRebootNT) << "refused " << refuse;
    EXPECT_EQ(window.messages, messages) << "refused " << refuse;
    EXPECT_TRUE(window.questions.empty());
    EXPECT_TRUE(window.styleSets.empty());
  }
}

}  // namespace
