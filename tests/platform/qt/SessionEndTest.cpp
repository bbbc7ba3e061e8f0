#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <csignal>

#include "platform/qt/SessionEnd.h"

namespace {

// Runs the event loop until the end was seen or a few seconds have passed.
bool WaitFor(const int& ends) {
  QElapsedTimer clock;
  clock.start();
  while (ends == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return ends != 0;
}

class SessionEndSignal : public ::testing::TestWithParam<int> {};

TEST_P(SessionEndSignal, EndsOnceOnTheEventLoopNotInTheSignalHandler) {
  // Caught only where it was not ignored at start: the test program may itself run
  // under nohup, or as a background job that ignores SIGINT.
  struct sigaction byDefault {}, old {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ASSERT_EQ(::sigaction(GetParam(), &byDefault, &old), 0);
  int ends = 0;
  {
    SessionEnd end([&] { ++ends; });
    ASSERT_EQ(std::raise(GetParam()), 0);
    // The handler only wrote to the pipe; the end comes from the event loop.
    EXPECT_EQ(ends, 0);
    ASSERT_TRUE(WaitFor(ends));
    ASSERT_EQ(std::raise(GetParam()), 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(ends, 1);
  }
  ::sigaction(GetParam(), &old, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndSignal, ::testing::Values(SIGTERM, SIGHUP, SIGINT));

// Start-up code runs before any event loop: a signal waiting in the pipe is taken when
// it asks, and only once.
TEST(SessionEnd, EndedTakesASignalWithoutAnEventLoop) {
  int ends = 0;
  SessionEnd end([&] { ++ends; });
  EXPECT_FALSE(end.Ended());
  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(end.Ended());
  EXPECT_EQ(ends, 1);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_TRUE(end.Ended());
  EXPECT_EQ(ends, 1);
}

TEST(SessionEnd, PutsThePreviousHandlerBack) {
  static int seen = 0;
  struct sigaction mine {}, old {};
  mine.sa_handler = [](int) { ++seen; };
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(::sigaction(SIGHUP, &mine, &old), 0);
  { SessionEnd end([] {}); }
  ASSERT_EQ(std::raise(SIGHUP), 0);
  EXPECT_EQ(seen, 1);
  ::sigaction(SIGHUP, &old, nullptr);
}

// nohup, or SIGINT in a background job: the parent meant the program not to end on
// them, so they stay ignored, while the others still end it.
TEST(SessionEnd, LeavesSignalsIgnoredAtStartIgnored) {
  for (const int ignored : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(ignored);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(ignored, &ignore, &old), 0);
    int ends = 0;
    {
      SessionEnd end([&] { ++ends; });
      struct sigaction now {};
      ASSERT_EQ(::sigaction(ignored, nullptr, &now), 0);
      EXPECT_EQ(now.sa_handler, SIG_IGN);
      ASSERT_EQ(std::raise(ignored), 0);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
      EXPECT_FALSE(end.Ended());
      EXPECT_EQ(ends, 0);
      ASSERT_EQ(std::raise(SIGTERM), 0);
      EXPECT_TRUE(WaitFor(ends));
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(ignored, &old, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
  }
}

}  // namespace
