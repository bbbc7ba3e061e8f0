#include "platform/qt/QtProcessScanner.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "support/EventLoopWait.h"

namespace {

std::vector<ProcessMemory> OneProcess(int pid) {
  ProcessMemory process;
  process.Pid = pid;
  return {process};
}

// The scan runs away from the window's thread, and its answer comes back on that thread
// from the event loop: never from within Scan, which returns at once.
TEST(QtProcessScanner, ScansOnAWorkerAndAnswersOnTheAskingThread) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread::id scannedOn;
  QtProcessScanner scanner([&] {
    scannedOn = std::this_thread::get_id();
    released.wait();
    return OneProcess(42);
  });
  std::optional<std::thread::id> answeredOn;
  std::vector<ProcessMemory> answer;
  const auto pending = scanner.Scan([&](std::vector<ProcessMemory> processes) {
    answeredOn = std::this_thread::get_id();
    answer = std::move(processes);
  });
  RunEventsFor(50);
  EXPECT_FALSE(answeredOn);  // the scan still runs; the window's events are served
  release.set_value();
  ASSERT_TRUE(WaitUntil([&] { return answeredOn.has_value(); }));
  EXPECT_EQ(*answeredOn, std::this_thread::get_id());
  EXPECT_NE(scannedOn, std::this_thread::get_id());
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].Pid, 42);
}

// A scan dropped while it runs answers nobody; the next one is answered.
TEST(QtProcessScanner, ADroppedScanAnswersNobody) {
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  int scans = 0;
  QtProcessScanner scanner([&] {
    if (++scans == 1) {
      started.set_value();
      released.wait();
    }
    return OneProcess(scans);
  });
  std::vector<int> answers;
  auto pending = scanner.Scan([&](std::vector<ProcessMemory> p) { answers.push_back(p.at(0).Pid); });
  started.get_future().wait();
  pending.reset();
  release.set_value();
  const auto next = scanner.Scan([&](std::vector<ProcessMemory> p) { answers.push_back(p.at(0).Pid); });
  ASSERT_TRUE(WaitUntil([&] { return !answers.empty(); }));
  RunEventsFor(50);
  EXPECT_EQ(answers, std::vector<int>{2});
}

}  // namespace
