#include "controls/ALProgressBarAccessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QString>
#include <functional>
#include <vector>

#include "controls/ALProgressBar.h"
#include "support/AccessibilityEvents.h"

namespace {

// What a screen reader reads of a gauge: a progress bar with its own name, Position
// as its value within Min..Max, and the text the gauge draws.
TEST(ALProgressBarAccessible, IsAProgressBarWithTheGaugesValueAndText) {
  const struct {
    const char* name;
    int min, max, position;
    QString prefix, suffix;
    QString text;
  } cases[] = {
      {"percent", 0, 100, 42, "", "%", "42%"},
      {"empty", 0, 100, 0, "", "%", "0%"},
      {"full", 0, 100, 100, "", "%", "100%"},
      {"another range and texts", -50, 50, -20, "at ", " units", "at -20 units"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TALProgressBar gauge;
    gauge.setAccessibleName(QStringLiteral("Physical memory free"));
    gauge.SetMin(c.min);
    gauge.SetMax(c.max);
    gauge.SetPosition(c.position);
    gauge.SetPosTextPrefix(c.prefix);
    gauge.SetPosTextSuffix(c.suffix);

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Physical memory free"));
    EXPECT_EQ(iface->text(QAccessible::Value), c.text);
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), c.position);
    EXPECT_EQ(value->minimumValue().toInt(), c.min);
    EXPECT_EQ(value->maximumValue().toInt(), c.max);
    // A gauge shows its value; nobody sets it through the screen reader.
    value->setCurrentValue(c.min == c.position ? c.max : c.min);
    EXPECT_EQ(gauge.Position(), c.position);
  }
}

// The value the interface reports follows the gauge after the interface was made.
TEST(ALProgressBarAccessible, FollowsTheGauge) {
  TALProgressBar gauge;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&gauge);
  ASSERT_NE(iface, nullptr);
  gauge.SetPosition(73);
  gauge.SetPosTextSuffix(QStringLiteral(" %"));
  EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), 73);
  EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("73 %"));
  gauge.SetMax(80);
  EXPECT_EQ(iface->valueInterface()->maximumValue().toInt(), 80);
}

// A new Position is announced once, with the new value; what the gauge refuses (the
// same value, one outside Min..Max) is not.
TEST(ALProgressBarAccessible, AnnouncesEachNewPosition) {
  const struct {
    const char* name;
    std::vector<int> positions;
    std::vector<int> announced;
  } cases[] = {
      {"one change", {30}, {30}},
      {"several", {30, 31, 5}, {30, 31, 5}},
      {"the same value again", {30, 30}, {30}},
      {"the value it has", {0}, {}},
      {"above Max, below Min", {101, -1, 60}, {60}},
      {"back to Min", {60, 0}, {60, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TALProgressBar gauge;
    AccessibilityEvents recorded;
    for (int position : c.positions) gauge.SetPosition(position);
    std::vector<int> announced;
    for (const auto& event : recorded.OfType(QAccessible::ValueChanged)) {
      EXPECT_EQ(event.object, &gauge);
      announced.push_back(event.value.toInt());
    }
    EXPECT_EQ(announced, c.announced);
  }
}

}  // namespace
