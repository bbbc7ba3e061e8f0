/*
 * Runs ChooseSocketFolder against real folders in temporary directories and checks which folder it
 * picks, what it reports in problem and what it leaves on disk. The expected order is the
 * XDG_RUNTIME_DIR folder first, then "corvane" in the cache folder, and failing both an empty path
 * with a problem text. The table tests build a layout for each row, set the environment variables,
 * make the call and compare the result with the row's expectation. The variables have to be in
 * place before the call, and rows that give a folder to another user are skipped unless the tests
 * run as root.
 */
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

// Serves as both user and group id in the chown calls, and as the user whose folders are tested
// when the read-only cases run as root.
constexpr uid_t kOtherUser = 65534;

// Uses lstat, so a link reports its own type and not that of its target. The type bits stay in the
// result, which lets one comparison with S_IFDIR | 0700 check both kind and permissions. If lstat
// fails, the test is marked failed and the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, and the
// calling test carries on.
void MakeFolder(const std::string& path, mode_t mode) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;  // exactly, whatever the umask
}

// The folder of our own in the cache folder.
constexpr const char* kOwnName = "corvane";

// The longest socket path that fits a socket address with its closing zero.
constexpr std::size_t kLongestSocketPath = 107;

// A private folder in base whose path, with the socket's name, is exactly length long.
std::string FolderForSocketPathOf(const std::string& base, std::size_t length) {
  // The extra 1 is the slash between folder and socket name. For user id 1000 the name has 20
  // characters, so this is 21.
  const std::size_t name = 1 + ("TfrmMainCorvane-" + std::to_string(::geteuid())).size();
  // Pads the last path component with "r" until folder, slash and socket name add up to length.
  // With length 107, a base of 20 characters and user id 1000, that is 107 - 21 - 20 - 1 = 65
  // letters: the folder path is 86 long and the socket path 107. The subtraction is unsigned, so
  // base must be short enough to leave room.
  const std::string path = base + "/" + std::string(length - name - base.size() - 1, 'r');
  MakeFolder(path, 0700);
  return path;
}

// Each case makes its XDG_RUNTIME_DIR (or leaves it unset) inside base and says whether
// the socket goes there or into the folder of our own in the cache folder.
struct RuntimeCase {
  const char* name;
  // Runs before the variable is set. An empty optional stands for unset, which is a different case
  // from a set but empty string.
  std::function<std::optional<std::string>(const std::string& base)> make;
  bool runtimeUsed;
  bool needsRoot = false;
};

// A refused runtime folder is not an error: the choice moves on to the cache folder and problem
// stays empty.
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
         // The sticky bit is not enough here, because the socket would sit directly in this
         // folder, where others could still create entries of their own.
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
         // The target would be accepted by itself, so only the link can be the reason for the
         // refusal.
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
         // The mode is the same as in the accepted private case, which leaves the owner as the
         // only difference.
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
    TempDir base, cache;
    const std::optional<std::string> runtime = c.make(base.Path());
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.Path());
    const SocketFolder folder = ChooseSocketFolder(::geteuid());
    EXPECT_EQ(folder.problem, "");
    // The optional is read only when runtimeUsed is true, so a row that returns nullopt must have
    // it false.
    EXPECT_EQ(folder.path, c.runtimeUsed ? *runtime : cache.File(kOwnName));
    if (!c.runtimeUsed) {
      // The test never makes this folder itself, so its presence with this mode shows that the
      // call created it.
      EXPECT_EQ(ModeOf(folder.path), S_IFDIR | 0700);
    }
  }
}

// With no runtime folder the socket lives in "corvane" in the cache folder. Each case
// prepares XDG_CACHE_HOME (a fresh folder, 0700 unless said) and what is at that name.
struct OwnFolderCase {
  const char* name;
  mode_t cacheMode;
  std::function<void(const std::string& own)> make;
  // False means that there is no folder left to fall back to, so the row expects an empty path and
  // a problem text.
  bool used;
  bool needsRoot = false;
};

// The folder is created when missing, but an existing one that fails the checks is refused, not
// repaired. Even a single extra bit, as in 0701, is enough for that.
TEST(SocketFolder, OwnFolderInTheCacheFolderIsMadePrivateAndCheckedBeforeUse) {
  // The sticky and plain world-writable rows differ in one bit. In a sticky folder other ordinary
  // users cannot rename or remove an entry they do not own, so our folder stays in place; without
  // the bit they could swap it for another.
  const OwnFolderCase cases[] = {
      {"missing: made 0700", 0700, [](const std::string&) {}, true},
      {"ours, 0700", 0700, [](const std::string& own) { MakeFolder(own, 0700); }, true},
      {"cache folder 0755, as ~/.cache often is", 0755, [](const std::string&) {}, true},
      {"cache folder sticky and open to all", 01777, [](const std::string&) {}, true},
      {"ours but 0755", 0700, [](const std::string& own) { MakeFolder(own, 0755); }, false},
      {"ours but 0710", 0700, [](const std::string& own) { MakeFolder(own, 0710); }, false},
      {"ours but 0701", 0700, [](const std::string& own) { MakeFolder(own, 0701); }, false},
      {"a link to a private folder of ours", 0700,
       [](const std::string& own) {
         MakeFolder(own + ".real", 0700);
         EXPECT_EQ(::symlink((own + ".real").c_str(), own.c_str()), 0);
       },
       false},
      {"a regular file", 0700, [](const std::string& own) { WriteFileBytes(own, "x"); }, false},
      {"cache folder world-writable without the sticky bit", 0777, [](const std::string&) {},
       false},
      {"another user's, 0700", 01777,
       [](const std::string& own) {
         // The cache folder of this row is 01777, which an earlier row shows to be accepted, so
         // the refusal has to come from the owner of the inner folder.
         MakeFolder(own, 0700);
         EXPECT_EQ(::chown(own.c_str(), kOtherUser, kOtherUser), 0);
       },
       false, true},
  };
  for (const OwnFolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir base;
    const std::string cache = base.File("cache");
    MakeFolder(cache, c.cacheMode);
    const std::string own = cache + "/" + kOwnName;
    c.make(own);
    // Zero stands for "nothing there", which no existing entry can produce because its type bits
    // are never all zero. access follows links, but the link row has a real target, so it counts
    // as present and ModeOf then records the link itself.
    const mode_t before = ::access(own.c_str(), F_OK) == 0 ? ModeOf(own) : 0;
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
    const SocketFolder folder = ChooseSocketFolder(::geteuid());
    if (c.used) {
      EXPECT_EQ(folder.path, own);
      EXPECT_EQ(folder.problem, "");
      EXPECT_EQ(ModeOf(own), S_IFDIR | 0700);
    } else {
      EXPECT_EQ(folder.path, "");
      // The message must name the folder at fault: our own when something was already there,
      // otherwise the cache folder that kept it from being made.
      EXPECT_NE(folder.problem.find(before != 0 ? own : cache), std::string::npos)
          << folder.problem;
      // Whatever was there is left as it was, and nothing is made in a shared folder.
      struct stat info {};
      if (before != 0) {
        EXPECT_EQ(ModeOf(own), before);
      } else {
        // lstat fails only if there is no entry at all, so even a link without a target would be
        // noticed.
        EXPECT_NE(::lstat(own.c_str(), &info), 0);
      }
    }
  }
}

// Where the cache folder is, by the XDG rules: XDG_CACHE_HOME when it is an absolute
// path, else ~/.cache, made 0700 when missing. Each case gets a fresh home folder.
struct CacheHomeCase {
  const char* name;
  std::function<std::optional<std::string>(const std::string& home)> cacheHome;
  // Gives the value for HOME, which matters in the rows where XDG_CACHE_HOME is unset, empty or
  // relative.
  std::function<std::optional<std::string>(const std::string& home)> homeVar;
  const char* expected;  // the folder chosen, below the home folder; nullptr for none
};

TEST(SocketFolder, CacheFolderFollowsTheXdgRules) {
  const auto unset = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  const auto homeItself = [](const std::string& home) -> std::optional<std::string> {
    return home;
  };
  const CacheHomeCase cases[] = {
      {"XDG_CACHE_HOME set",
       [](const std::string& home) -> std::optional<std::string> {
         MakeFolder(home + "/elsewhere", 0700);
         return home + "/elsewhere";
       },
       homeItself, "/elsewhere/corvane"},
      {"XDG_CACHE_HOME with a slash at its end",
       [](const std::string& home) -> std::optional<std::string> {
         // Paths are compared as strings, so the result must have one slash before "corvane", not
         // two.
         MakeFolder(home + "/elsewhere", 0700);
         return home + "/elsewhere/";
       },
       homeItself, "/elsewhere/corvane"},
      {"XDG_CACHE_HOME unset: ~/.cache made", unset, homeItself, "/.cache/corvane"},
      {"XDG_CACHE_HOME empty",
       [](const std::string&) -> std::optional<std::string> { return std::string(); },
       homeItself, "/.cache/corvane"},
      {"XDG_CACHE_HOME relative",
       [](const std::string&) -> std::optional<std::string> { return std::string("cache"); },
       homeItself, "/.cache/corvane"},
      {"HOME unset too", unset, unset, nullptr},
      {"HOME a folder that is not there", unset,
       [](const std::string& home) -> std::optional<std::string> { return home + "/gone"; },
       nullptr},
  };
  for (const CacheHomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv cacheHome("XDG_CACHE_HOME", c.cacheHome(home.Path()));
    ScopedEnv homeVar("HOME", c.homeVar(home.Path()));
    const SocketFolder folder = ChooseSocketFolder(::geteuid());
    if (c.expected != nullptr) {
      EXPECT_EQ(folder.problem, "");
      EXPECT_EQ(folder.path, home.Path() + c.expected);
      EXPECT_EQ(ModeOf(folder.path), S_IFDIR | 0700);
      // Cuts the path at its last slash to get the cache folder. For "/.cache/corvane" this checks
      // that the newly made .cache is private as well.
      EXPECT_EQ(ModeOf(folder.path.substr(0, folder.path.rfind('/'))), S_IFDIR | 0700);
    } else {
      EXPECT_EQ(folder.path, "");
      EXPECT_NE(folder.problem, "");
      // An empty listing shows that a missing HOME is not created on the way to the failure.
      EXPECT_EQ(ListFolder(home.Path()), "");
    }
  }
}

// Whatever another user (or anything else) made first in the shared temporary folder
// under the name a private folder there would have is no concern: such a folder is
// never used.
struct PlantCase {
  const char* name;
  // Creates the entry at planted. The second path is only a free name, which the link row turns
  // into a real folder for its target.
  std::function<void(const std::string& planted, const std::string& elsewhere)> make;
  bool needsRoot = false;
};

TEST(SocketFolder, NothingMadeFirstInTheSharedTemporaryFolderStandsInTheWay) {
  const PlantCase cases[] = {
      {"a folder open to all",
       [](const std::string& planted, const std::string&) { MakeFolder(planted, 0777); }},
      {"a regular file",
       [](const std::string& planted, const std::string&) { WriteFileBytes(planted, "x"); }},
      {"a link to a folder elsewhere",
       [](const std::string& planted, const std::string& elsewhere) {
         MakeFolder(elsewhere, 0700);
         EXPECT_EQ(::symlink(elsewhere.c_str(), planted.c_str()), 0);
       }},
      {"another user's private folder",
       [](const std::string& planted, const std::string&) {
         MakeFolder(planted, 0700);
         EXPECT_EQ(::chown(planted.c_str(), kOtherUser, kOtherUser), 0);
       },
       true},
  };
  for (const PlantCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir tmp, cache, other;
    ASSERT_EQ(::chmod(tmp.Path().c_str(), 01777), 0);
    const std::string planted = tmp.File("corvane-" + std::to_string(::geteuid()));
    c.make(planted, other.File("theirs"));
    // The entry is recorded with lstat before and after the call, so in the link row the link
    // itself is compared and not its target.
    struct stat before {};
    ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmpdir("TMPDIR", tmp.Path());
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache.Path());
    const SocketFolder folder = ChooseSocketFolder(::geteuid());
    EXPECT_EQ(folder.problem, "");
    EXPECT_EQ(folder.path, cache.File(kOwnName));
    struct stat after {};
    ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The planted name, such as "corvane-1000", must be the only entry, so nothing was made beside
    // it either.
    EXPECT_EQ(ListFolder(tmp.Path()), "corvane-" + std::to_string(::geteuid()));
  }
}

TEST(SocketFolder, CacheFolderOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  TempDir base;
  const std::string cache = base.File("cache");
  // Nobody but the owner can write here, so the mode is acceptable and only the owner is wrong.
  MakeFolder(cache, 0755);
  ASSERT_EQ(::chown(cache.c_str(), kOtherUser, kOtherUser), 0);
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
  const SocketFolder folder = ChooseSocketFolder(::geteuid());
  EXPECT_EQ(folder.path, "");
  EXPECT_NE(folder.problem.find(cache), std::string::npos) << folder.problem;
  // Root could have written here regardless of the mode, so an empty folder shows that the
  // ownership check stopped the call, not a failed mkdir.
  EXPECT_EQ(ListFolder(cache), "");
}

// A runtime folder the user cannot write to, and then the folder of our own in the cache
// folder too. Root may write to any folder, so as root the cases run as the user "nobody".
struct ReadOnlyCase {
  const char* name;
  bool ownReadOnly;
};

TEST(SocketFolder, FolderTheUserCannotWriteToIsNotUsed) {
  const ReadOnlyCase cases[] = {{"runtime folder read-only: the own folder", false},
                                {"both read-only: none", true}};
  const bool root = ::geteuid() == 0;
  // Must be the user the call runs as, because the folders are given to this user below and the
  // same id is passed to ChooseSocketFolder.
  const uid_t user = root ? kOtherUser : ::geteuid();
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base;
    const std::string runtime = base.File("run");
    const std::string cache = base.File("cache");
    const std::string own = cache + "/" + kOwnName;
    // With 0500 the folder is private and belongs to the user, so the missing write permission is
    // the only thing wrong with it.
    MakeFolder(runtime, 0500);
    MakeFolder(cache, 0700);
    if (c.ownReadOnly) MakeFolder(own, 0500);
    if (root) {
      // Lets the other user pass through base to reach the folders inside it.
      ASSERT_EQ(::chmod(base.Path().c_str(), 0755), 0);
      ASSERT_EQ(::chown(runtime.c_str(), user, user), 0);
      ASSERT_EQ(::chown(cache.c_str(), user, user), 0);
      if (c.ownReadOnly) {
        // Without this the folder would still belong to root and be refused for its owner, and the
        // write check would go untested.
        ASSERT_EQ(::chown(own.c_str(), user, user), 0);
      }
    }
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
    ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
    SocketFolder folder;
    {
      // Lives only in this block, so the chown calls come before it and the checks after it.
      // folder is declared outside to outlast the block.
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

TEST(SocketFolder, CacheFolderTooLongForTheSocketIsNotUsed) {
  TempDir base;
  // One component of 100 characters is a legal file name, but 100 plus "/corvane" and, for user id
  // 1000, 21 for slash and socket name is already 129, over the limit of 107 before base is
  // counted.
  const std::string cache = base.File(std::string(100, 'c'));
  ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
  ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
  const SocketFolder folder = ChooseSocketFolder(::geteuid());
  EXPECT_EQ(folder.path, "");
  EXPECT_NE(folder.problem.find("too long"), std::string::npos) << folder.problem;
  // The cache folder did not exist beforehand and must still be missing, so the length has to be
  // checked before any folder is made.
  EXPECT_EQ(ListFolder(base.Path()), "");
}

}  // namespace
