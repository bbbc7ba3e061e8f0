#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ProfileFile.h"
#include "support/TempFiles.h"

namespace {

// The message of the refusal a write raises, or "" when it went through.
std::string RefusalOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const EProfileWriteError& e) {
    return e.what();
  }
  return "";
}

const char kCrlfFile[] =
    "; Corvane test file\r\n"
    "[general]\r\n"
    "Kilobytes = Yes\r\n"
    "; the refresh in ms\r\n"
    "Refresh=1000\r\n"
    "\r\n"
    "[history]\r\n"
    "History_On=No\r\n";

TEST(ProfileFile, WritesKeepOrderCommentsAndLineEndings) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, kCrlfFile);
  TProfileFile ini(path);
  ini.WriteString("General", "REFRESH", "250");
  ini.WriteString("general", "On_Top", "Yes");
  ini.WriteString("position", "Top", "-1");
  EXPECT_EQ(ReadFileBytes(path),
            "; Corvane test file\r\n"
            "[general]\r\n"
            "Kilobytes = Yes\r\n"
            "; the refresh in ms\r\n"
            "Refresh=250\r\n"
            "On_Top=Yes\r\n"
            "\r\n"
            "[history]\r\n"
            "History_On=No\r\n"
            "\r\n"
            "[position]\r\n"
            "Top=-1\r\n");
  // A second object sees what the first wrote: nothing is held in memory.
  TProfileFile again(path);
  EXPECT_EQ(again.ReadString("GENERAL", "kilobytes", "No"), "Yes");
  EXPECT_EQ(again.ReadString("general", "Refresh", ""), "250");
  EXPECT_EQ(again.ReadString("history", "Missing", "dflt"), "dflt");
  EXPECT_EQ(again.ReadSectionKeys("general"),
            (std::vector<std::string>{"Kilobytes", "Refresh", "On_Top"}));
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");
}

TEST(ProfileFile, CreatesAMissingFileWithLfEndings) {
  TempDir dir;
  const std::string path = dir.File("new.ini");
  TProfileFile ini(path);
  EXPECT_EQ(ini.ReadString("s", "k", "d"), "d");
  EXPECT_TRUE(ini.ReadSectionKeys("s").empty());
  ini.EraseSection("s");  // nothing to erase: no file appears
  EXPECT_FALSE(std::filesystem::exists(path));
  ini.WriteString("s", "k", "v");
  ini.Flush();
  EXPECT_EQ(ReadFileBytes(path), "[s]\nk=v\n");
}

TEST(ProfileFile, EraseTakesTheSectionAndLeavesTheRest) {
  TempDir dir;
  const std::string path = dir.File("system.ini");
  WriteFileBytes(path, "[boot]\r\nshell=Explorer.exe\r\n\r\n[vcache]\r\nminfilecache=512\r\nother=1\r\n\r\n[386Enh]\r\nx=y\r\n");
  TProfileFile ini(path);
  ini.EraseSection("VCACHE");
  EXPECT_EQ(ReadFileBytes(path), "[boot]\r\nshell=Explorer.exe\r\n\r\n[386Enh]\r\nx=y\r\n");
  EXPECT_TRUE(ini.ReadSectionKeys("vcache").empty());
}

TEST(ProfileFile, KeepsAccessRightsAndFollowsLinks) {
  TempDir dir;
  const std::string real = dir.File("real.ini");
  const std::string link = dir.File("link.ini");
  WriteFileBytes(real, "[a]\nk=1\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  std::filesystem::create_symlink("real.ini", link);
  TProfileFile(link).WriteString("a", "k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(real), "[a]\nk=2\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ProfileFile, MissingFolderReadsDefaultsAndRefusesWrites) {
  TempDir dir;
  const std::string path = dir.File("absent/corvane.ini");
  TProfileFile ini(path);
  EXPECT_EQ(ini.ReadString("general", "Refresh", "1000"), "1000");
  EXPECT_EQ(RefusalOf([&] { ini.WriteString("general", "Refresh", "250"); }),
            "Unable to write to " + path);
  EXPECT_EQ(ListFolder(dir.Path()), "");
}

TEST(ProfileFile, ReportsTheNameItWasGiven) {
  TempDir dir;
  TProfileFile ini(dir.File("absent/system.ini"), "system.ini");
  EXPECT_EQ(RefusalOf([&] { ini.WriteString("vcache", "chunksize", "8"); }),
            "Unable to write to system.ini");
}

// Root may write anywhere, but not into a directory standing where the file should be.
TEST(ProfileFile, DirectoryInPlaceOfTheFileIsRefusedEvenForRoot) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  std::filesystem::create_directory(path);
  TProfileFile ini(path);
  EXPECT_EQ(ini.ReadString("a", "k", "d"), "d");
  EXPECT_EQ(RefusalOf([&] { ini.WriteString("a", "k", "v"); }), "Unable to write to " + path);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");  // no temporary left behind
}

TEST(ProfileFile, ValuesThatWouldBreakTheFileAreRefused) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, "[a]\nk=1\n");
  TProfileFile ini(path);
  EXPECT_NE(RefusalOf([&] { ini.WriteString("a", "k", "2\n[b]\nx=evil"); }), "");
  EXPECT_NE(RefusalOf([&] { ini.WriteString("a", "k=j", "2"); }), "");
  EXPECT_EQ(ReadFileBytes(path), "[a]\nk=1\n");
}

// Permissions only refuse a user without root's override, so these run as "nobody".
TEST(ProfileFile, ReadOnlyFileIsRefusedAndLeftAsItWas) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, kCrlfFile);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const int result = RunInChild(
      [&] {
        TProfileFile ini(path);
        if (ini.ReadString("general", "Refresh", "") != "1000") return 1;
        if (RefusalOf([&] { ini.WriteString("general", "Refresh", "250"); }) !=
            "Unable to write to " + path)
          return 2;
        if (RefusalOf([&] { ini.EraseSection("history"); }) != "Unable to write to " + path) return 3;
        return 0;
      },
      true);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(path), kCrlfFile);
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");
}

TEST(ProfileFile, ReadOnlyFolderIsRefusedAndLeftAsItWas) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, kCrlfFile);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  const int result = RunInChild(
      [&] {
        return RefusalOf([&] { TProfileFile(path).WriteString("general", "Refresh", "250"); }) ==
                       "Unable to write to " + path
                   ? 0
                   : 1;
      },
      true);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(path), kCrlfFile);
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");
}

std::string BigFile(const std::string& value) {
  std::string text = "[big]\n";
  for (int i = 0; i < 40000; ++i) text += "key" + std::to_string(i) + "=some value " + std::to_string(i) + "\n";
  return text + "[last]\nv=" + value + "\n";
}

// The write runs out of room half-way (a file size limit, which binds root as well).
TEST(ProfileFile, FailedWriteBeforeTheRenameLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir.File("big.ini");
  const std::string before = BigFile("1");
  WriteFileBytes(path, before);
  const int result = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    return RefusalOf([&] { TProfileFile(path).WriteString("last", "v", "2"); }) ==
                   "Unable to write to " + path
               ? 0
               : 2;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(path), before);
  EXPECT_EQ(ListFolder(dir.Path()), "big.ini");
}

// A writer killed at any moment leaves one whole version of the file, old or new.
TEST(ProfileFile, KilledWriterLeavesAWholeFile) {
  TempDir dir;
  const std::string path = dir.File("big.ini");
  const std::string one = BigFile("1"), two = BigFile("2");
  WriteFileBytes(path, one);
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TProfileFile ini(path);
      for (int i = 0;; ++i) ini.WriteString("last", "v", i % 2 == 0 ? "2" : "1");
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string now = ReadFileBytes(path);
    ASSERT_TRUE(now == one || now == two) << "round " << round << ": " << now.size() << " bytes";
  }
  // Left-over temporaries of the killed writers are never taken for the file.
  TProfileFile ini(path);
  ini.WriteString("last", "v", "3");
  EXPECT_EQ(ini.ReadString("last", "v", ""), "3");
}

}  // namespace
