#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ProfileFile.h"
#include "support/LockHolder.h"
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

// Root may write anywhere, but not over something that is not a file. A FIFO or a
// device in the file's place (swapped in between a look and the open) is never waited
// on: reads give the defaults, writes are refused, and it stays as it was. A child
// that blocks is ended by its alarm.
TEST(ProfileFile, SomethingElseInPlaceOfTheFileIsLeftAloneEvenByRoot) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"FIFO without a writer", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"own link to a device that never ends",
       [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("corvane.ini");
    c.make(path);
    const int result = RunInChild([&] {
      ::alarm(10);
      TProfileFile ini(path);
      if (ini.ReadString("a", "k", "d") != "d" || !ini.ReadSectionKeys("a").empty()) return 1;
      if (RefusalOf([&] { ini.WriteString("a", "k", "v"); }) != "Unable to write to " + path) return 2;
      return RefusalOf([&] { ini.EraseSection("a"); }) == "Unable to write to " + path ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");  // no temporary left behind
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
  }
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
        if (RefusalOf([&] { ini.WriteStrings({{"general", "Refresh", "250"}, {"new", "k", "v"}}); }) !=
            "Unable to write to " + path)
          return 4;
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

TEST(ProfileFile, ManyKeysAreWrittenAllOrNone) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, kCrlfFile);
  TProfileFile ini(path);
  // One entry the file cannot hold refuses the whole write, also the entries before it.
  EXPECT_EQ(RefusalOf([&] {
              ini.WriteStrings({{"general", "Refresh", "250"}, {"a", "k=j", "1"}, {"b", "k", "2"}});
            }),
            "Unable to write to " + path);
  EXPECT_EQ(ReadFileBytes(path), kCrlfFile);
  ini.WriteStrings({{"general", "Refresh", "250"}, {"position", "Top", "'5'"}, {"general", "On_Top", "No"}});
  EXPECT_EQ(ReadFileBytes(path),
            "; Corvane test file\r\n"
            "[general]\r\n"
            "Kilobytes = Yes\r\n"
            "; the refresh in ms\r\n"
            "Refresh=250\r\n"
            "On_Top=No\r\n"
            "\r\n"
            "[history]\r\n"
            "History_On=No\r\n"
            "\r\n"
            "[position]\r\n"
            "Top=\"'5'\"\r\n");
  EXPECT_EQ(ini.ReadString("position", "Top", ""), "'5'");
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini");
}

// A link is followed only where the kernel's protected_symlinks rule would follow it:
// a link that another user put into a sticky folder open to everyone (as /tmp is)
// could point the write at any file of the writer's. A sticky folder closed to others
// (a group's shared folder) is not such a place. A link to nothing is refused rather
// than replaced by a new regular file.
struct LinkCase {
  const char* name;
  // Plants the links under root (with folders "shared", 1777, "group", 1770, and
  // "private", 0755, holding private/secret.ini) and returns the path to write.
  std::function<std::string(const std::string& root)> plant;
  bool followed;
};

std::string PlantLink(const std::string& to, const std::string& at, uid_t owner) {
  std::filesystem::create_symlink(to, at);
  if (::lchown(at.c_str(), owner, static_cast<gid_t>(-1)) != 0) throw std::runtime_error("lchown " + at);
  return at;
}

void CheckLinks(const std::vector<LinkCase>& cases) {
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const std::string shared = root.File("shared"), group = root.File("group"), priv = root.File("private");
    const std::string secret = priv + "/secret.ini";
    for (const auto& [folder, mode] : {std::pair{shared, 01777}, std::pair{group, 01770}}) {
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      ASSERT_EQ(::chmod(folder.c_str(), static_cast<mode_t>(mode)), 0);
    }
    ASSERT_EQ(::mkdir(priv.c_str(), 0755), 0);
    WriteFileBytes(secret, "[a]\nk=1\n");
    const std::string path = c.plant(root.Path());
    const auto listing = [&] { return ListFolder(shared) + " | " + ListFolder(group) + " | " + ListFolder(priv); };
    const std::string before = listing();

    const std::string refusal = RefusalOf([&] { TProfileFile(path).WriteString("a", "k", "2"); });
    if (c.followed) {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(ReadFileBytes(secret), "[a]\nk=2\n");
    } else {
      EXPECT_EQ(refusal, "Unable to write to " + path);
      EXPECT_EQ(ReadFileBytes(secret), "[a]\nk=1\n");
    }
    // Links stay links; nothing is created or left behind beside them.
    EXPECT_EQ(listing(), before);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::path(path).parent_path()) ||
                std::filesystem::is_symlink(path));
  }
}

TEST(ProfileFile, OwnLinksAreFollowedAndDanglingOnesRefused) {
  const uid_t me = ::geteuid();
  CheckLinks({
      {"own link in a sticky folder",
       [&](const std::string& r) { return PlantLink("../private/secret.ini", r + "/shared/corvane.ini", me); },
       true},
      {"chain of own links, absolute and relative",
       [&](const std::string& r) {
         PlantLink("secret.ini", r + "/private/step.ini", me);
         return PlantLink(r + "/private/step.ini", r + "/shared/corvane.ini", me);
       },
       true},
      {"own dangling link",
       [&](const std::string& r) { return PlantLink("missing.ini", r + "/shared/corvane.ini", me); }, false},
      {"dangling link in a folder that is not shared",
       [&](const std::string& r) { return PlantLink("../private/missing.ini", r + "/private/corvane.ini", me); },
       false},
  });
}

TEST(ProfileFile, OtherUsersLinksAreFollowedOnlyWhereTheKernelWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const uid_t me = ::geteuid(), other = 65534;
  CheckLinks({
      {"another user's link in a sticky folder open to everyone",
       [&](const std::string& r) { return PlantLink("../private/secret.ini", r + "/shared/corvane.ini", other); },
       false},
      {"another user's link in a sticky folder closed to others",
       [&](const std::string& r) { return PlantLink("../private/secret.ini", r + "/group/corvane.ini", other); },
       true},
      {"another user's link in a folder that is not shared",
       [&](const std::string& r) { return PlantLink("secret.ini", r + "/private/corvane.ini", other); }, true},
      {"link of the sticky folder's owner",
       [&](const std::string& r) {
         if (::chown((r + "/shared").c_str(), other, other) != 0) throw std::runtime_error("chown");
         return PlantLink(r + "/private/secret.ini", r + "/shared/corvane.ini", other);
       },
       true},
      {"own link to another user's link in a sticky folder",
       [&](const std::string& r) {
         PlantLink("../private/secret.ini", r + "/shared/planted.ini", other);
         return PlantLink("../shared/planted.ini", r + "/private/corvane.ini", me);
       },
       false},
      {"another user's link to a folder on the way",
       [&](const std::string& r) {
         PlantLink("../private", r + "/shared/folder", other);
         return r + "/shared/folder/secret.ini";
       },
       false},
  });
}

// Sets the process's umask and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// The copy holds the file's text before it replaces the file, so nobody may read it
// then, whatever mode the file itself ends up with. Only root can try that as another
// user; the mode and owner are checked as any user.
TEST(ProfileFile, TemporaryCopyIsPrivateFromItsFirstMoment) {
  ScopedUmask mask(022);
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    std::optional<mode_t> existing;  // the file's mode, or no file
    mode_t after;                    // the file's mode after the write
  };
  const Case cases[] = {
      {"private file", 0600, 0600},
      {"file readable by the group", 0640, 0640},
      {"new file", std::nullopt, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);  // others may look into the folder
    const std::string path = dir.File("corvane.ini");
    if (c.existing) {
      WriteFileBytes(path, "[a]\nsecret=1\n");
      ASSERT_EQ(::chmod(path.c_str(), *c.existing), 0);
    }
    TProfileFile ini(path);
    int seen = 0;
    ini.AfterTemporaryCreated = [&](const std::string& temp) {
      ++seen;
      struct stat st {};
      ASSERT_EQ(::stat(temp.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_EQ(st.st_uid, ::geteuid());
      if (!root) return;
      // As another user: the copy cannot be opened.
      EXPECT_EQ(RunInChild(
                    [&] {
                      const int fd = ::open(temp.c_str(), O_RDONLY);
                      if (fd >= 0) return 1;
                      return errno == EACCES ? 0 : 2;
                    },
                    true),
                0);
    };
    ini.WriteString("a", "k", "2");
    EXPECT_EQ(seen, 1);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after);
    EXPECT_EQ(ini.ReadString("a", "k", ""), "2");
  }
}

// Two writers that start together, each setting keys of its own: the lock makes the
// second read what the first wrote, so neither loses the other's keys.
TEST(ProfileFile, ConcurrentWritersKeepEachOthersKeys) {
  TempDir dir, locks;
  const std::string path = dir.File("big.ini");
  WriteFileBytes(path, BigFile("0"));
  for (int round = 1; round <= 20; ++round) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> writers;
    for (const char* section : {"one", "two"}) {
      writers.push_back(StartChild([&] {
        char go;
        if (::read(gate[0], &go, 1) != 1) return 1;
        TProfileFile ini(path);
        ini.LockFolder = locks.Path();
        ini.WriteStrings({{section, "round", std::to_string(round)}, {section, "writer", section}});
        return 0;
      }));
    }
    ASSERT_EQ(::write(gate[1], "gg", 2), 2);
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : writers) ASSERT_EQ(WaitForChild(pid), 0) << "round " << round;
    const TProfileFile ini(path);
    ASSERT_EQ(ini.ReadString("one", "round", ""), std::to_string(round)) << "round " << round;
    ASSERT_EQ(ini.ReadString("two", "round", ""), std::to_string(round)) << "round " << round;
  }
  EXPECT_EQ(ListFolder(dir.Path()), "big.ini");
  // Each write took its lock file away with it.
  EXPECT_EQ(ListFolder(locks.Path()), "");
}

// Each writer removes the lock file when it is done, while others may be waiting on
// it: a waiter that then locks a file no longer in the folder must start over, or it
// writes beside the writer that made the next lock file. Every writer adds a key of
// its own at each write, on top of the text it read; two writes side by side would
// lose one of those keys for good.
TEST(ProfileFile, WritersKeepTheirTurnsWhileTheLockFileComesAndGoes) {
  TempDir dir, locks;
  const std::string path = dir.File("corvane.ini");
  constexpr int kWriters = 6, kWrites = 15;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(StartChild([&] {
      char go;
      if (::read(gate[0], &go, 1) != 1) return 1;
      TProfileFile ini(path);
      ini.LockFolder = locks.Path();
      for (int n = 0; n < kWrites; ++n)
        ini.WriteString("writer" + std::to_string(w), "key" + std::to_string(n), "1");
      return 0;
    }));
  }
  ASSERT_EQ(::write(gate[1], std::string(kWriters, 'g').data(), kWriters), kWriters);
  ::close(gate[0]);
  ::close(gate[1]);
  for (pid_t pid : writers) EXPECT_EQ(WaitForChild(pid), 0);
  const std::string text = TProfileFile(path).ReadText();
  for (int w = 0; w < kWriters; ++w) {
    for (int n = 0; n < kWrites; ++n) {
      const std::string key = "key" + std::to_string(n);
      EXPECT_EQ(profile::FindValue(text, "writer" + std::to_string(w), key).value_or(""), "1") << w << " " << key;
    }
  }
  EXPECT_EQ(ListFolder(locks.Path()), "");
}

// A writer killed at any moment leaves its temporary copy behind. The next writer of
// the file removes such copies, but only those of a process that no longer runs and
// only regular files of its own user: anything else may be another writer's work or
// not a copy at all.
TEST(ProfileFile, NextWriterRemovesOnlyTheCopiesOfDeadWriters) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, "[a]\nk=1\n");

  // A writer killed right after creating its copy: the file is as it was.
  const int killed = RunInChild([&] {
    TProfileFile ini(path);
    ini.AfterTemporaryCreated = [](const std::string&) { ::raise(SIGKILL); };
    ini.WriteString("a", "k", "2");
    return 0;
  });
  ASSERT_EQ(killed, 104);  // ended by the signal
  EXPECT_EQ(ReadFileBytes(path), "[a]\nk=1\n");
  const std::string left = ListFolder(dir.Path());
  ASSERT_NE(left, "corvane.ini");  // its copy is still there

  // Another process that is still running, and one that has ended.
  int hold[2];
  ASSERT_EQ(::pipe(hold), 0);
  const pid_t live = StartChild([&] {
    ::close(hold[1]);
    char c;
    return static_cast<int>(::read(hold[0], &c, 1));
  });
  const pid_t dead = StartChild([] { return 0; });
  ASSERT_EQ(WaitForChild(dead), 0);

  enum class Kind { File, Link, Folder };
  struct Case {
    std::string name;
    Kind kind;
    bool othersOwn;
    bool removed;
  };
  const std::string d = std::to_string(dead), l = std::to_string(live);
  const bool root = ::geteuid() == 0;
  // A copy's name ends in twelve random letters and digits.
  std::vector<Case> cases = {
      {".corvane.ini." + d + ".Ab3dEf6hIj9k.tmp", Kind::File, false, true},
      {".corvane.ini." + d + ".000000000000.tmp", Kind::File, false, true},
      {".corvane.ini." + l + ".Ab3dEf6hIj9k.tmp", Kind::File, false, false},
      {".corvane.ini." + d + ".LinkLinkLink.tmp", Kind::Link, false, false},
      {".corvane.ini." + d + ".FolderFolder.tmp", Kind::Folder, false, false},
      {".other.ini." + d + ".Ab3dEf6hIj9k.tmp", Kind::File, false, false},
      {".corvane.ini." + d + ".Ab3dEf6hIj9.tmp", Kind::File, false, false},
      {".corvane.ini." + d + ".Ab3dEf6hIj9kL.tmp", Kind::File, false, false},
      {".corvane.ini." + d + ".Ab3dEf-hIj9k.tmp", Kind::File, false, false},
      {".corvane.ini.x" + d + ".Ab3dEf6hIj9k.tmp", Kind::File, false, false},
      {".corvane.ini." + d + ".tmp", Kind::File, false, false},
      {"corvane.ini." + d + ".Ab3dEf6hIj9k.tmp", Kind::File, false, false},
      {".corvane.ini." + d + ".Ab3dEf6hIj9k.tmp.keep", Kind::File, false, false},
  };
  if (root) cases.push_back({".corvane.ini." + d + ".OthersOthers.tmp", Kind::File, true, false});
  for (const Case& c : cases) {
    const std::string at = dir.File(c.name);
    if (c.kind == Kind::File) WriteFileBytes(at, "[a]\nk=stale\n");
    if (c.kind == Kind::Link) std::filesystem::create_symlink("corvane.ini", at);
    if (c.kind == Kind::Folder) std::filesystem::create_directory(at);
    if (c.othersOwn) {
      ASSERT_EQ(::lchown(at.c_str(), 65534, 65534), 0);
    }
  }

  TProfileFile(path).WriteString("a", "k", "3");
  EXPECT_EQ(ReadFileBytes(path), "[a]\nk=3\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(::access(dir.File(c.name).c_str(), F_OK) != 0, c.removed);
  }
  // The killed writer's copy went too.
  std::vector<std::string> kept = {"corvane.ini"};
  for (const Case& c : cases)
    if (!c.removed) kept.push_back(c.name);
  std::sort(kept.begin(), kept.end());
  std::string expected;
  for (const std::string& n : kept) expected += (expected.empty() ? "" : " ") + n;
  EXPECT_EQ(ListFolder(dir.Path()), expected);

  ::close(hold[1]);
  ::close(hold[0]);
  EXPECT_EQ(WaitForChild(live), 0);
}

// A writer of this user that holds the lock (here stopped half-way through its
// write) past the wait: the write is refused and the file stays as it was. The lock
// belongs to the folder, whatever path leads to it.
TEST(ProfileFile, WriterHoldingTheLockPastTheWaitRefusesTheWrite) {
  struct Case {
    const char* name;
    std::string (*path)(const TempDir& dir);  // the waiting writer's way to the file
  };
  const Case cases[] = {
      {"same path", [](const TempDir& d) { return d.File("real/corvane.ini"); }},
      {"through a link to the folder", [](const TempDir& d) { return d.File("link/corvane.ini"); }},
      {"another spelling of the folder", [](const TempDir& d) { return d.File("real/../real/corvane.ini"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, locks;
    ASSERT_EQ(::mkdir(dir.File("real").c_str(), 0700), 0);
    std::filesystem::create_symlink("real", dir.File("link"));
    const std::string path = dir.File("real/corvane.ini");
    WriteFileBytes(path, "[a]\nk=1\n");
    LockHolder holder(path, locks.Path(), {"a", "k", "holder"}, std::chrono::minutes(1));
    ASSERT_TRUE(holder.Holding());

    TProfileFile ini(c.path(dir));
    ini.LockFolder = locks.Path();
    ini.LockWait = std::chrono::milliseconds(1000);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RefusalOf([&] { ini.WriteString("a", "k", "waiter"); }), "Unable to write to " + c.path(dir));
    // The wait, and no more than a loaded machine adds to it: far less than ten times
    // the wait, which a start would pay behind a stuck writer if the wait were not kept.
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, ini.LockWait);
    EXPECT_LT(took, ini.LockWait + std::chrono::seconds(3));
    EXPECT_EQ(ReadFileBytes(path), "[a]\nk=1\n");

    // Once the holder is done, the next write goes through and keeps nothing of the refused one.
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_EQ(ReadFileBytes(path), "[a]\nk=holder\n");
    ini.WriteString("b", "k", "2");
    EXPECT_EQ(ReadFileBytes(path), "[a]\nk=holder\n\n[b]\nk=2\n");
    EXPECT_EQ(ListFolder(dir.File("real")), "corvane.ini");
    EXPECT_EQ(ListFolder(locks.Path()), "");
  }
}

// The lock lives in the writer's own lock folder. Locks anyone else can take (on the
// settings folder, as earlier versions locked it, or on the file itself), here held by
// a process of another user where the suite runs as root, hold no write up.
TEST(ProfileFile, LocksOnTheSettingsFolderOrFileHoldNoWriteUp) {
  TempDir dir, locks;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);  // others may read the folder
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, "[a]\nk=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

  int held[2], finish[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(finish), 0);
  const pid_t neighbour = StartChild(
      [&] {
        for (const std::string& target : {dir.Path(), path}) {
          const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
          if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;  // kept until the child ends
        }
        char go;
        if (::write(held[1], "h", 1) != 1 || ::read(finish[0], &go, 1) != 1) return 2;
        return 0;
      },
      true);
  char h;
  ASSERT_EQ(::read(held[0], &h, 1), 1);

  TProfileFile ini(path);
  ini.LockFolder = locks.Path();
  ini.LockWait = std::chrono::milliseconds(200);
  EXPECT_EQ(RefusalOf([&] { ini.WriteString("a", "k", "2"); }), "");
  EXPECT_EQ(ReadFileBytes(path), "[a]\nk=2\n");

  ASSERT_EQ(::write(finish[1], "f", 1), 1);
  EXPECT_EQ(WaitForChild(neighbour), 0);
  for (int fd : {held[0], held[1], finish[0], finish[1]}) ::close(fd);
}

// A lock folder that cannot be used (gone, or not a folder) costs the lock, not the write.
TEST(ProfileFile, UnusableLockFolderStillWrites) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(dir.File("plain"), "");
  for (const std::string& folder : {dir.File("gone"), dir.File("plain")}) {
    SCOPED_TRACE(folder);
    TProfileFile ini(path);
    ini.LockFolder = folder;
    ini.WriteString("a", "k", folder);
    EXPECT_EQ(ini.ReadString("a", "k", ""), folder);
  }
  EXPECT_EQ(ListFolder(dir.Path()), "corvane.ini plain");
}

// Names of the copy that another user could guess and plant in advance (the writer's
// pid and a count, as earlier versions named it) stop no write: a copy's name ends in
// random letters, new at every write.
TEST(ProfileFile, PlantedGuessableNamesStopNoWrite) {
  TempDir dir;
  const std::string path = dir.File("corvane.ini");
  WriteFileBytes(path, "[a]\nk=1\n");
  std::vector<std::string> planted;
  for (int n = 0; n < 100; ++n) {
    const std::string name = ".corvane.ini." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp";
    if (n % 2 == 0) ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
    else std::filesystem::create_symlink("corvane.ini", dir.File(name));
    planted.push_back(name);
  }
  const std::string before = ListFolder(dir.Path());

  TProfileFile ini(path);
  std::vector<std::string> copies;
  ini.AfterTemporaryCreated = [&](const std::string& temp) {
    copies.push_back(std::filesystem::path(temp).filename().string());
  };
  ini.WriteString("a", "k", "2");
  ini.WriteString("a", "k", "3");
  EXPECT_EQ(ReadFileBytes(path), "[a]\nk=3\n");
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], copies[1]);
  for (const std::string& copy : copies)
    EXPECT_EQ(std::find(planted.begin(), planted.end(), copy), planted.end()) << copy;
  EXPECT_EQ(ListFolder(dir.Path()), before);  // the planted names stay, nothing else is left
}

}  // namespace
