#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/qt/SocketFolder.h"
#include "support/TempFiles.h"
#include "support/Unprivileged.h"

namespace {

constexpr uid_t kOtherUser = 65534;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

void MakeFolder(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;  // exactly, whatever the umask
}

std::string OwnName() { return "corvane-" + std::to_string(::geteuid()); }

// The longest socket path that fits a socket address with its closing zero.
constexpr std::size_t kLongestSocketPath = 107;

// A private folder in base whose path, with the socket's name, is exactly length long.
std::string FolderForSocketPathOf(const std::string& base, std::size_t length) {
  const std::size_t name = 1 + ("TfrmMainCorvane-" + std::to_string(::geteuid())).size();
  const std::string path = base + "/" + std::string(length - name - base.size() - 1, 'r');
  MakeFolder(path, 0700);
  return path;
}

// Each case makes its XDG_RUNTIME_DIR (or leaves it unset) inside base and says whether
// the socket goes there or into the folder of our own under TMPDIR.
struct RuntimeCase {
  const char* name;
  std::function<std::optional<std::string>(const std::string& base)> make;
  bool runtimeUsed;
  bool needsRoot = false;
};

TEST(SocketFolder, RuntimeFolderOnlyWhenNoOtherUserCanChangeIt) {
  const RuntimeCase cases[] = {
      {"private 0700",
       [](const std::string& base) {
         MakeFolder(base + "/run", 0700);
         return base + "/run";
       },
       true},
      {"0755, readable but not writable by others",
       [](const std::string& base) {
         MakeFolder(base + "/run", 0755);
         return base + "/run";
       },
       true},
      {"unset", [](const std::string&) { return std::nullopt; }, false},
      {"empty", [](const std::string&) { return std::string(); }, false},
      {"relative", [](const std::string&) { return std::string("run"); }, false},
      {"missing", [](const std::string& base) { return base + "/none"; }, false},
      {"world-writable 0777",
       [](const std::string& base) {
         MakeFolder(base + "/run", 0777);
         return base + "/run";
       },
       false},
      {"world-writable with the sticky bit, like /tmp",
       [](const std::string& base) {
         MakeFolder(base + "/run", 01777);
         return base + "/run";
       },
       false},
      {"group-writable 0770",
       [](const std::string& base) {
         MakeFolder(base + "/run", 0770);
         return base + "/run";
       },
       false},
      {"a link to a private folder",
       [](const std::string& base) {
         MakeFolder(base + "/real", 0700);
         EXPECT_EQ(::symlink((base + "/real").c_str(), (base + "/run").c_str()), 0);
         return base + "/run";
       },
       false},
      {"a regular file",
       [](const std::string& base) {
         WriteFileBytes(base + "/run", "");
         return base + "/run";
       },
       false},
      {"owned by another user",
       [](const std::string& base) {
         MakeFolder(base + "/run", 0700);
         EXPECT_EQ(::chown((base + "/run").c_str(), kOtherUser, kOtherUser), 0);
         return base + "/run";
       },
       false, true},
      {"private, the socket's path just fits",
       [](const std::string& base) { return FolderForSocketPathOf(base, kLongestSocketPath); },
       true},
      {"private, the socket's path one byte too long",
       [](const std::string& base) { return FolderForSocketPathOf(base, kLongestSocketPath + 1); },
       false},
  };
  for (const RuntimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;  // only root can give a folder away
    TempDir base, temp;
    const std::optional<std::string> runtime = c.make(base.Path());
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
    ScopedEnv tmpdir("TMPDIR", temp.Path());
    const SocketFolder folder = ChooseSocketFolder(::geteuid());
    EXPECT_EQ(folder.problem, "");
    EXPECT_EQ(folder.path, c.runtimeUsed ? *runtime : temp.File(OwnName()));
    if (!c.runtimeUsed) {
      EXPECT_EQ(ModeOf(folder.path), S_IFDIR | 0700);
    }
  }
}

// With no runtime folder the socket lives in "corvane-<uid>" under TMPDIR. Each case
// prepares TMPDIR (a fresh folder, 01777 unless said) and what is at that name.
struct OwnFolderCase {
  const char* name;
  mode_t tmpMode;
  std::function<void(const std::string& own)> make;
  bool used;
  bool needsRoot = false;
};

TEST(SocketFolder, OwnFolderUnderTmpdirIsMadePrivateAndCheckedBeforeUse) {
  const OwnFolderCase cases[] = {
      {"missing: made 0700", 01777, [](const std::string&) {}, true},
      {"ours, 0700", 01777, [](const std::string& own) { MakeFolder(own, 0700); }, true},
      {"TMPDIR private to us", 0700, [](const std::string&) {}, true},
      {"ours but 0755", 01777, [](const std::string& own) { MakeFolder(own, 0755); }, false},
      {"ours but 0710", 01777, [](const std::string& own) { MakeFolder(own, 0710); }, false},
      {"ours but 0701", 01777, [](const std::string& own) { MakeFolder(own, 0701); }, false},
      {"a link to a private folder of ours", 01777,
       [](const std::string& own) {
         MakeFolder(own + ".real", 0700);
         EXPECT_EQ(::symlink((own + ".real").c_str(), own.c_str()), 0);
       },
       false},
      {"a regular file", 01777, [](const std::string& own) { WriteFileBytes(own, "x"); }, false},
      {"TMPDIR world-writable without the sticky bit", 0777, [](const std::string&) {}, false},
      {"another user's, 0700", 01777,
       [](const std::string& own) {
         MakeFolder(own, 0700);
         EXPECT_EQ(::chown(own.c_str(), kOtherUser, kOtherUser), 0);
       },
       false, true},
  };
  for (const OwnFolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir base;
    const std::string tmp = base.File("tmp");
    MakeFolder(tmp, c.tmpMode);
    const std::string own = tmp + "/" + OwnName();
    c.make(own);
    const mode_t before = ::access(own.c_str(), F_OK) == 0 ? ModeOf(own) : 0;
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmpdir("TMPDIR", tmp);
    const SocketFolder folder = ChooseSocketFolder(::geteuid());
    if (c.used) {
      EXPECT_EQ(folder.path, own);
      EXPECT_EQ(folder.problem, "");
      EXPECT_EQ(ModeOf(own), S_IFDIR | 0700);
    } else {
      EXPECT_EQ(folder.path, "");
      EXPECT_NE(folder.problem.find(before != 0 ? own : tmp), std::string::npos) << folder.problem;
      // Whatever was there is left as it was, and nothing is made in a shared TMPDIR.
      struct stat info {};
      if (before != 0) {
        EXPECT_EQ(ModeOf(own), before);
      } else {
        EXPECT_NE(::lstat(own.c_str(), &info), 0);
      }
    }
  }
}

TEST(SocketFolder, TmpdirOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  TempDir base;
  const std::string tmp = base.File("tmp");
  MakeFolder(tmp, 0755);
  ASSERT_EQ(::chown(tmp.c_str(), kOtherUser, kOtherUser), 0);
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", tmp);
  const SocketFolder folder = ChooseSocketFolder(::geteuid());
  EXPECT_EQ(folder.path, "");
  EXPECT_NE(folder.problem.find(tmp), std::string::npos) << folder.problem;
}

// A runtime folder the user cannot write to, and then the folder under TMPDIR too. Root
// may write to any folder, so as root the cases run as the user "nobody".
struct ReadOnlyCase {
  const char* name;
  bool ownReadOnly;
};

TEST(SocketFolder, FolderTheUserCannotWriteToIsNotUsed) {
  const ReadOnlyCase cases[] = {{"runtime folder read-only: the own folder", false},
                                {"both read-only: none", true}};
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? kOtherUser : ::geteuid();
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base;
    const std::string runtime = base.File("run");
    const std::string tmp = base.File("tmp");
    const std::string own = tmp + "/corvane-" + std::to_string(user);
    MakeFolder(runtime, 0500);
    MakeFolder(tmp, 01777);
    if (c.ownReadOnly) MakeFolder(own, 0500);
    if (root) {
      ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
      ASSERT_EQ(::chown(runtime.c_str(), user, user), 0);
      if (c.ownReadOnly) {
        ASSERT_EQ(::chown(own.c_str(), user, user), 0);
      }
    }
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
    ScopedEnv tmpdir("TMPDIR", tmp);
    SocketFolder folder;
    {
      Unprivileged asUser;
      folder = ChooseSocketFolder(user);
    }
    if (c.ownReadOnly) {
      EXPECT_EQ(folder.path, "");
      EXPECT_NE(folder.problem.find(own), std::string::npos) << folder.problem;
    } else {
      EXPECT_EQ(folder.problem, "");
      EXPECT_EQ(folder.path, own);
    }
  }
}

TEST(SocketFolder, TmpdirTooLongForTheSocketIsNotUsed) {
  TempDir base;
  const std::string tmp = base.File(std::string(100, 't'));
  MakeFolder(tmp, 01777);
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv tmpdir("TMPDIR", tmp);
  const SocketFolder folder = ChooseSocketFolder(::geteuid());
  EXPECT_EQ(folder.path, "");
  EXPECT_NE(folder.problem.find("too long"), std::string::npos) << folder.problem;
  EXPECT_EQ(ListFolder(tmp), "");
}

}  // namespace
