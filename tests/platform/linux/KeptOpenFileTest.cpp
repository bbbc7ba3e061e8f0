#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/linux/KeptOpenFile.h"
#include "support/TempFiles.h"

namespace {

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Every read shows the file as it stands then, from its first byte to its last, also
// when it grew past the buffer or shrank since the last read (rewritten in place, as
// the kernel rewrites its figure files).
TEST(KeptOpenFile, EachReadGivesTheWholeFileAsItStandsNow) {
  TempDir dir;
  const std::string path = dir.File("figures");
  WriteFileBytes(path, "MemTotal: 1 kB\n");
  KeptOpenFile file(path);
  ASSERT_TRUE(file.IsOpen());
  const std::string texts[] = {
      "MemTotal: 1 kB\n",
      "MemTotal: 2 kB\nMemAvailable: 1 kB\n",
      std::string(4096, 'a'),               // exactly the first buffer: there may be more
      std::string(4096 * 5 + 17, 'b') + "end",  // past it: the buffer grows
      "short again\n",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    WriteFileBytes(path, text);
    EXPECT_EQ(file.Read(), text);
    EXPECT_EQ(file.Read(), text);  // the second read starts at the first byte too
  }
}

// A kernel figure file made afresh at each read: the second read is whole as well.
TEST(KeptOpenFile, ReadsProcMemInfoAgain) {
  KeptOpenFile file("/proc/meminfo");
  ASSERT_TRUE(file.IsOpen());
  for (int i = 0; i < 2; ++i) {
    const std::string text(file.Read());
    EXPECT_EQ(text.rfind("MemTotal:", 0), 0u) << text;
    EXPECT_NE(text.find("\nSwapFree:"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
  }
}

// Opened by the rules of every file Corvane reads: nothing but a regular file, and no
// wait on a FIFO without a writer (the row runs in a child that its alarm would end).
TEST(KeptOpenFile, OnlyARegularFileIsKeptAndNothingIsWaitedOn) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder"));
  for (const std::string& path : {dir.File("fifo"), dir.File("folder"), dir.File("missing"),
                                  std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(RunInChild([&] {
                ::alarm(10);
                KeptOpenFile file(path);
                return !file.IsOpen() && file.Read().empty() ? 0 : 1;
              }),
              0);
  }
}

// The descriptor lives as long as the object that holds it, through moves.
TEST(KeptOpenFile, TheDescriptorGoesWithItsHolder) {
  const int before = OpenDescriptors();
  {
    KeptOpenFile first("/proc/meminfo");
    KeptOpenFile second("/proc/self/status");
    EXPECT_EQ(OpenDescriptors(), before + 2);
    KeptOpenFile moved(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_NE(moved.Read().find("MemTotal:"), std::string_view::npos);
    second = std::move(moved);  // what second held is closed
    EXPECT_NE(second.Read().find("MemTotal:"), std::string_view::npos);
    EXPECT_EQ(OpenDescriptors(), before + 1);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
