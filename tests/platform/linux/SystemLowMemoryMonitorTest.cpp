/*
 * Runs the monitor against a private message bus on which the tests play the service: named
 * connections claim or release its bus name and send warnings, and the monitor's callback collects
 * the accepted levels. Bus traffic arrives through the event loop, so each change is waited for
 * before the next step relies on it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "platform/linux/SystemLowMemoryMonitor.h"
#include "support/EventLoopWait.h"
#include "support/PrivateBus.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.LowMemoryMonitor");

class SystemLowMemoryMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the tests may take a working bus for
    // granted.
    if (!bus.Running()) GTEST_SKIP() << "no dbus-daemon can be started here";
  }
  void Warn(const QString& sender, uchar level) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/LowMemoryMonitor"),
                                                     kService, QStringLiteral("LowMemoryWarning"));
    // The level goes out as a D-Bus byte, since QVariant keeps the uchar type; a plain int would
    // change the signal's signature.
    signal << QVariant::fromValue(level);
    ASSERT_TRUE(bus.Connect(sender).send(signal));
  }
  void Start() {
    monitor = std::make_unique<SystemLowMemoryMonitor>(bus.Connect(QStringLiteral("corvane")));
    monitor->OnWarning = [this](int level) { warnings.push_back(level); };
  }
  // Declared before the monitor, so it is destroyed after it.
  PrivateBus bus;
  std::unique_ptr<SystemLowMemoryMonitor> monitor;
  std::vector<int> warnings;
};

// The monitor's name is followed as it comes and goes, and only its owner's warnings
// count.
TEST_F(SystemLowMemoryMonitorTest, FollowsTheMonitorAsItStopsAndStarts) {
  QDBusConnection first = bus.Connect(QStringLiteral("first"));
  ASSERT_TRUE(first.registerService(kService));
  Start();
  ASSERT_TRUE(WaitUntil([&] { return monitor->Present(); }));

  // The impostor sends the same signal without owning the name. The extra 300 ms after the first
  // accepted warning give a wrongly accepted one time to show up.
  Warn(QStringLiteral("impostor"), 255);
  Warn(QStringLiteral("first"), 100);
  ASSERT_TRUE(WaitUntil([&] { return !warnings.empty(); }));
  RunEventsFor(300);
  EXPECT_EQ(warnings, std::vector<int>{100});

  // It stops: the pressure file is read again, and nobody speaks for it.
  ASSERT_TRUE(first.unregisterService(kService));
  // Sending before the monitor has noticed the loss would test a race, as the old owner's warning
  // could still count.
  ASSERT_TRUE(WaitUntil([&] { return !monitor->Present(); }));
  Warn(QStringLiteral("first"), 255);
  RunEventsFor(300);
  EXPECT_EQ(warnings, std::vector<int>{100});

  // Another one starts.
  QDBusConnection second = bus.Connect(QStringLiteral("second"));
  ASSERT_TRUE(second.registerService(kService));
  ASSERT_TRUE(WaitUntil([&] { return monitor->Present(); }));
  // The first connection is still on the bus but no longer owns the name, so its 50 must not
  // appear between 100 and 255.
  Warn(QStringLiteral("first"), 50);
  Warn(QStringLiteral("second"), 255);
  ASSERT_TRUE(WaitUntil([&] { return warnings.size() == 2; }));
  RunEventsFor(300);
  EXPECT_EQ(warnings, (std::vector<int>{100, 255}));
}

TEST_F(SystemLowMemoryMonitorTest, AbsentUntilItStarts) {
  Start();
  RunEventsFor(300);
  EXPECT_FALSE(monitor->Present());
  ASSERT_TRUE(bus.Connect(QStringLiteral("late")).registerService(kService));
  EXPECT_TRUE(WaitUntil([&] { return monitor->Present(); }));
}

TEST(SystemLowMemoryMonitor, WithoutABusItIsAbsent) {
  const SystemLowMemoryMonitor monitor(QDBusConnection::connectToBus(
      QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
  EXPECT_FALSE(monitor.Present());
  QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

}  // namespace
