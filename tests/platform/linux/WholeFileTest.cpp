#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/linux/WholeFile.h"
#include "support/TempFiles.h"

namespace {

// Only a regular file is read; whatever else stands at the name (put there between a
// look and the open, say) gives nothing at once. A FIFO without a writer would block
// a blocking open for good and /dev/zero never ends, so each row runs in a child
// that its alarm ends should it wait.
TEST(WholeFile, OnlyARegularFileIsReadAndNothingElseIsWaitedOn) {
  TempDir dir;
  WriteFileBytes(dir.File("plain"), "MemTotal: 1 kB\n");
  std::filesystem::create_symlink("plain", dir.File("link"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string path;
    int flags;
    std::string text;  // what ReadWholeFile gives (without flags)
    int error;         // OpenRegularFile's errno with flags, 0 when it opens
  };
  const Case cases[] = {
      {dir.File("plain"), 0, "MemTotal: 1 kB\n", 0},
      {dir.File("link"), 0, "MemTotal: 1 kB\n", 0},
      {dir.File("link"), O_NOFOLLOW, "MemTotal: 1 kB\n", ELOOP},
      {dir.File("fifo"), 0, "", EINVAL},
      {dir.File("folder"), 0, "", EINVAL},
      {"/dev/zero", 0, "", EINVAL},
      {dir.File("missing"), 0, "", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.flags != 0 ? " with O_NOFOLLOW" : ""));
    const int result = RunInChild([&] {
      ::alarm(10);
      if (ReadWholeFile(c.path) != c.text) return 1;
      struct stat info {};
      const int fd = OpenRegularFile(AT_FDCWD, c.path, c.flags, &info);
      if (fd < 0) return errno == c.error ? 0 : 2;
      const bool ok = c.error == 0 && S_ISREG(info.st_mode) && (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0 &&
                      ReadToEnd(fd) == c.text;
      ::close(fd);
      return ok ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
  }
}

// A read that fails gives nothing, never a part of the file.
TEST(WholeFile, AFailedReadGivesNothing) {
  const int fd = ::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // read() fails: EISDIR
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadToEnd(fd), std::nullopt);
  EXPECT_EQ(ReadWholeFile(fd), "");
  ::close(fd);
}

}  // namespace
