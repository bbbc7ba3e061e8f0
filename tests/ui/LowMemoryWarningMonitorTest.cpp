#include "ui/LowMemoryWarningMonitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CorvaneU.h"
#include "support/Fakes.h"
#include "support/WindowFakes.h"

namespace {

// The monitor on its own, with an engine whose figures a test sets, and a record of
// what it asks the window to show.
class LowMemoryWarningMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFree(50);
    engine = std::make_unique<TCorvane>(world.Services());
    engine->SetUnits(true);
    monitor = std::make_unique<TLowMemoryWarningMonitor>(outside.notifier, outside.monitor,
                                                         world.memory, outside.clock);
    monitor->OnRaised = [this](bool raised) { shown.push_back(raised); };
    monitor->SetLimits(TWarningSettings{});
    monitor->SetEnabled(true);
  }
  void SetFree(std::uint64_t freeMb) { world.memory.readings = {{100 * MiB, freeMb * MiB, 0, 0}}; }
  void Check() {
    engine->ReadStatus(false);
    monitor->Check(*engine);
  }

  FakeEngineWorld world;
  FakeWindowWorld outside;
  std::unique_ptr<TCorvane> engine;
  std::unique_ptr<TLowMemoryWarningMonitor> monitor;
  std::vector<bool> shown;
};

// Told that an optimization ended, it leaves pressure aside for 30 s; free memory
// below its threshold still counts.
TEST_F(LowMemoryWarningMonitorTest, PressureCountsAgainThirtySecondsAfterAnOptimization) {
  world.memory.pressure = 60.0;
  monitor->OptimizationEndedAt(outside.clock.nowMs - 1000);
  Check();
  EXPECT_EQ(world.memory.pressureReads, 0);
  EXPECT_FALSE(monitor->Raised());
  outside.clock.nowMs += 28'999;
  Check();
  EXPECT_FALSE(monitor->Raised());
  outside.clock.nowMs += 1;
  Check();
  EXPECT_TRUE(monitor->Raised());
  EXPECT_EQ(shown, std::vector<bool>{true});
  ASSERT_EQ(outside.notifier.notices.size(), 1u);
  EXPECT_EQ(outside.notifier.notices[0].text, "Programs waited for memory 60 % of the last 10 seconds");

  monitor->SetEnabled(false);
  outside.clock.nowMs += kWarningNoticeIntervalMs;
  world.memory.pressure = 0.0;
  SetFree(3);
  monitor->OptimizationEndedAt(outside.clock.nowMs);
  monitor->SetEnabled(true);
  Check();
  ASSERT_EQ(outside.notifier.notices.size(), 2u);
  EXPECT_EQ(outside.notifier.notices[1].text, "Free memory is down to 3 % (3 Mb of 100 Mb)");
}

// A notice names the signals past their thresholds, and only those: free memory at
// Free_Below exactly or pressure at Pressure_Above exactly is not past it.
TEST_F(LowMemoryWarningMonitorTest, TheNoticeNamesOnlyTheSignalsPastTheirThresholds) {
  const QString freeLine = "Free memory is down to %1 % (%1 Mb of 100 Mb)";
  const QString pressureLine = "Programs waited for memory %1 % of the last 10 seconds";
  const struct {
    std::uint64_t freeMb;
    double pressure;
    QString text;
  } cases[] = {
      {4, 0.0, freeLine.arg(4)},
      {5, 60.0, pressureLine.arg(60)},
      {4, 60.0, freeLine.arg(4) + "\n" + pressureLine.arg(60)},
      {4, 10.0, freeLine.arg(4)},
      {6, 11.0, pressureLine.arg(11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    outside.notifier.notices.clear();
    monitor = std::make_unique<TLowMemoryWarningMonitor>(outside.notifier, outside.monitor,
                                                         world.memory, outside.clock);
    monitor->SetLimits(TWarningSettings{});
    monitor->SetEnabled(true);
    SetFree(c.freeMb);
    world.memory.pressure = c.pressure;
    Check();
    ASSERT_EQ(outside.notifier.notices.size(), 1u);
    EXPECT_EQ(outside.notifier.notices[0].text, c.text.toStdString());
  }
}

TEST_F(LowMemoryWarningMonitorTest, SwitchedOffItReadsNothingAndLowersARaisedWarning) {
  SetFree(1);
  Check();
  ASSERT_TRUE(monitor->Raised());
  monitor->SetEnabled(false);
  EXPECT_FALSE(monitor->Raised());
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  const int reads = world.memory.pressureReads;
  Check();
  monitor->SetEnabled(false);
  EXPECT_EQ(world.memory.pressureReads, reads);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

// The notice's action, the notice the desktop did not show and the system monitor's
// warnings reach the window only while the monitor exists.
TEST_F(LowMemoryWarningMonitorTest, ListensToTheWorldWhileItExists) {
  int optimizes = 0;
  std::vector<std::string> notShown;
  monitor->OnOptimize = [&] { ++optimizes; };
  monitor->OnNotShown = [&](const std::string& title, const std::string& text) {
    notShown.push_back(title + ": " + text);
  };
  outside.notifier.available = false;
  outside.monitor.present = true;
  outside.monitor.Warn(100);
  Check();
  EXPECT_EQ(notShown, std::vector<std::string>{"Memory is running low: The system's low-memory "
                                               "monitor reports that memory is running low"});
  outside.notifier.PickAction();
  EXPECT_EQ(optimizes, 1);

  monitor.reset();
  EXPECT_FALSE(outside.notifier.OnAction);
  EXPECT_FALSE(outside.notifier.OnNotShown);
  EXPECT_FALSE(outside.monitor.OnWarning);
}

}  // namespace

namespace {

// A monitor that names programs from the scanner's scans.
class ScanningMonitorTest : public LowMemoryWarningMonitorTest {
 protected:
  void ScanWith(FakeProcessScanner& scanner) {
    monitor = std::make_unique<TLowMemoryWarningMonitor>(outside.notifier, outside.monitor, world.memory,
                                                         outside.clock, &scanner);
    monitor->SetLimits(TWarningSettings{});
    monitor->SetEnabled(true);
  }
};

ProcessMemory Process(int pid, const char* program, std::uint64_t size, bool counted = true) {
  ProcessMemory p;
  p.Pid = pid;
  p.Program = program;
  p.Size = p.Resident = size;
  p.Counted = counted;
  return p;
}

// The notice names the programs holding the most, from one scan per episode: refreshes
// without a notice scan nothing. It goes once the scan is in, and names only members
// of the memory whose free figure raised it (here a cgroup: the programs outside are
// larger still).
TEST_F(ScanningMonitorTest, TheNoticeNamesWhoHoldsTheMostFromOneScanPerEpisode) {
  FakeProcessScanner scanner;
  ScanWith(scanner);
  Check();
  EXPECT_EQ(scanner.scans, 0);
  SetFree(4);
  Check();
  Check();
  EXPECT_TRUE(outside.notifier.notices.empty());
  EXPECT_EQ(scanner.scans, 1);
  ASSERT_TRUE(scanner.Answer({Process(1, "java", 800 * MiB), Process(2, "firefox", 3000 * MiB),
                              Process(3, "firefox", 174 * MiB), Process(4, "bash", 4 * MiB),
                              Process(5, "code", 1229 * MiB), Process(6, "corvane", 17000 * MiB, false),
                              Process(7, "cc1plus", 873 * MiB, false)}));
  ASSERT_EQ(outside.notifier.notices.size(), 1u);
  EXPECT_EQ(outside.notifier.notices[0].text,
            "Free memory is down to 4 % (4 Mb of 100 Mb)\n"
            "Holding the most: firefox 3.1 Gb, code 1.2 Gb, java 800 Mb");
  EXPECT_EQ(scanner.scans, 1);
}

// A monitor that goes while its scan runs sends nothing afterwards.
TEST_F(ScanningMonitorTest, AMonitorGoneBeforeItsScanSendsNothing) {
  FakeProcessScanner scanner;
  ScanWith(scanner);
  SetFree(4);
  Check();
  EXPECT_EQ(scanner.Waiting(), 1);
  monitor.reset();
  EXPECT_FALSE(scanner.Answer({Process(1, "java", 800 * MiB)}));
  EXPECT_TRUE(outside.notifier.notices.empty());
}

}  // namespace
