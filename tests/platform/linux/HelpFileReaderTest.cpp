#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/linux/HelpFileReader.h"
#include "support/TempFiles.h"

namespace {

// The file at `path` opened and read, as the help viewer does it.
std::optional<HelpFile> ReadHelpFile(const std::string& path) {
  std::optional<OpenedHelpFile> opened = OpenHelpFile(path);
  if (!opened) return std::nullopt;
  return std::move(*opened).Read();
}

constexpr int kRefused = 0, kRead = 1, kReadWrong = 2;

// ReadHelpFile in a child that an alarm ends should the open wait: a test that would
// hang fails instead. The child reports whether the file was read and held topic 1.
int ReadInChild(const std::string& path) {
  return RunInChild([&] {
    ::alarm(10);
    const std::optional<HelpFile> file = ReadHelpFile(path);
    if (!file) return kRefused;
    return file->Find(1) != nullptr && file->Find(1)->Title == "One" ? kRead : kReadWrong;
  });
}

TEST(ReadHelpFile, ReadsOnlyWhatIsARegularFileWhenOpened) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path, const std::string& regular)> make;
    int expected;
  };
  const Case cases[] = {
      {"a file", [](const std::string& p, const std::string&) { WriteFileBytes(p, "@topic 1 One\n"); }, kRead},
      // An installed help may be a link into the distribution's shared files.
      {"a link to a file",
       [](const std::string& p, const std::string& r) { ASSERT_EQ(::symlink(r.c_str(), p.c_str()), 0); }, kRead},
      {"nothing there", [](const std::string&, const std::string&) {}, kRefused},
      {"a folder", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
       kRefused},
      // Opening a FIFO for reading waits for a writer, unless it is opened without waiting.
      {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       kRefused},
      {"a link to a FIFO",
       [](const std::string& p, const std::string& r) {
         ASSERT_EQ(::mkfifo((r + ".fifo").c_str(), 0600), 0);
         ASSERT_EQ(::symlink((r + ".fifo").c_str(), p.c_str()), 0);
       },
       kRefused},
      {"a link to a device", [](const std::string& p, const std::string&) {
         ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0);
       }, kRefused},
      {"a dangling link", [](const std::string& p, const std::string&) {
         ASSERT_EQ(::symlink("/nonexistent/CORVANE.HLP", p.c_str()), 0);
       }, kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string regular = dir.File("elsewhere.hlp");
    WriteFileBytes(regular, "@topic 1 One\n");
    c.make(dir.File("CORVANE.HLP"), regular);
    EXPECT_EQ(ReadInChild(dir.File("CORVANE.HLP")), c.expected);
  }
}

// Another user swaps the file for a FIFO and back, as fast as it can, in a shared
// folder: no read ever waits, each either reads the file or refuses the FIFO.
TEST(ReadHelpFile, FileSwappedForAFifoNeverHoldsTheReader) {
  TempDir dir;
  const std::string path = dir.File("CORVANE.HLP");
  WriteFileBytes(path, "@topic 1 One\n");
  const int result = RunInChild([&] {
    ::alarm(60);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      const std::string fifo = dir.File("fifo.tmp"), file = dir.File("file.tmp");
      while (!stop) {
        if (::mkfifo(fifo.c_str(), 0600) != 0 || std::rename(fifo.c_str(), path.c_str()) != 0) return;
        WriteFileBytes(file, "@topic 1 One\n");
        if (std::rename(file.c_str(), path.c_str()) != 0) return;
      }
    });
    int read = 0, refused = 0, wrong = 0;
    // Until both sides of the swap were met many times: on a busy machine the swapper
    // may wait long for its turn.
    for (int i = 0; i < 2000000 && (read < 200 || refused < 200); ++i) {
      const std::optional<HelpFile> file = ReadHelpFile(path);
      if (!file) ++refused;
      else if (file->Find(1) != nullptr) ++read;
      else ++wrong;
    }
    stop = true;
    swapper.join();
    // Both sides of the swap were seen, and nothing half-read.
    return wrong == 0 && read > 0 && refused > 0 ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

// A help file far larger than any help text is read as a damaged one: what its first
// 4 MiB hold, up to their last whole line, and a problem that says where it stopped.
TEST(ReadHelpFile, FileOverTheLimitIsReadUpToItAndSaysSo) {
  const std::string head = "@topic 1 One\ntext\n@topic 2 Two\n";
  const std::string tail = "@topic 3 Three\n";
  struct Case {
    const char* what;
    std::size_t size;  // of the whole file, tail included
    bool cut;
  };
  const Case cases[] = {
      {"exactly at the limit", kMaxHelpFileSize, false},
      {"one byte over", kMaxHelpFileSize + 1, true},
      {"far over", 3 * kMaxHelpFileSize, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comment lines of 100 bytes fill the middle; the tail's topic ends the file.
    std::string text = head;
    const std::string comment = "#" + std::string(98, 'x') + "\n";
    while (text.size() + comment.size() + tail.size() < c.size) text += comment;
    text += std::string(c.size - tail.size() - text.size() - 1, '#') + "\n" + tail;
    ASSERT_EQ(text.size(), c.size);
    TempDir dir;
    WriteFileBytes(dir.File("CORVANE.HLP"), text);
    const std::optional<HelpFile> file = ReadHelpFile(dir.File("CORVANE.HLP"));
    ASSERT_TRUE(file.has_value());
    ASSERT_NE(file->Find(2), nullptr);
    EXPECT_EQ(file->Find(3) != nullptr, !c.cut);
    if (!c.cut) {
      EXPECT_TRUE(file->Problems.empty());
      continue;
    }
    // The line that crosses the limit is not read at all: it is the one named.
    int wholeLines = 0;
    for (std::size_t i = 0; i < kMaxHelpFileSize; ++i) wholeLines += text[i] == '\n';
    ASSERT_EQ(file->Problems.size(), 1u);
    EXPECT_EQ(file->Problems[0].Line, wholeLines + 1);
    EXPECT_EQ(file->Problems[0].Message, "the file is larger than 4 MiB; skipped from here on");
  }
}

// The viewer keeps a parsed file while its stamp stays the same: every way the file at
// the name can change gives another stamp, and only an untouched file keeps its own.
TEST(OpenHelpFile, StampChangesWithEveryChangeOfTheFileAtTheName) {
  const std::string text = "@topic 1 One\n";
  // Each change puts the file's time back where it was, so that only what it changes
  // tells the stamps apart.
  const timespec kept[2] = {{1000000000, 0}, {1000000000, 0}};
  struct Case {
    const char* what;
    std::function<void(const std::string& path, const std::string& dir)> change;
    bool same;
  };
  const Case cases[] = {
      {"untouched", [](const std::string&, const std::string&) {}, true},
      {"read meanwhile", [](const std::string& p, const std::string&) { ReadFileBytes(p); }, true},
      {"written over with the same bytes at another time",
       [&](const std::string& p, const std::string&) {
         WriteFileBytes(p, text);
         const timespec later[2] = {{1000000000, 0}, {1000000000, 1}};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), later, 0), 0);
       },
       false},
      {"grown", [&](const std::string& p, const std::string&) {
         WriteFileBytes(p, text + "more\n");
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), kept, 0), 0);
       }, false},
      {"another file of the same size and time moved over it",
       [&](const std::string& p, const std::string& d) {
         WriteFileBytes(d + "/new.hlp", text);
         ASSERT_EQ(::utimensat(AT_FDCWD, (d + "/new.hlp").c_str(), kept, 0), 0);
         ASSERT_EQ(std::rename((d + "/new.hlp").c_str(), p.c_str()), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("CORVANE.HLP");
    WriteFileBytes(path, text);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), kept, 0), 0);
    const std::optional<OpenedHelpFile> before = OpenHelpFile(path);
    ASSERT_TRUE(before.has_value());
    c.change(path, dir.Path());
    const std::optional<OpenedHelpFile> after = OpenHelpFile(path);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(before->Stamp == after->Stamp, c.same);
  }
}

}  // namespace
