#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/linux/OwnExecutable.h"

namespace {

// The path names this very program's file, whatever folder the test runs from.
TEST(OwnExecutable, NamesTheRunningProgramsFile) {
  const std::string self = OwnExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self[0], '/');
  struct stat running {}, named {};
  ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
  ASSERT_EQ(::stat(self.c_str(), &named), 0);
  EXPECT_EQ(running.st_dev, named.st_dev);
  EXPECT_EQ(running.st_ino, named.st_ino);
}

}  // namespace
