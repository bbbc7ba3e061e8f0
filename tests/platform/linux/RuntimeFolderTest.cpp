/*
 * Builds one folder for each case in a fresh temporary base, named after the user's id, then asks
 * both functions about it: LoginRuntimeFolder must return its path or an empty string, and
 * IsRuntimeFolder must agree.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/linux/RuntimeFolder.h"
#include "support/TempFiles.h"

namespace {

// Only a folder Qt takes without a word will do: a real folder of the user's, 0700.
TEST(LoginRuntimeFolder, OnlyTheUsersOwnPrivateFolder) {
  const uid_t me = ::getuid();
  const std::string name = std::to_string(me);
  const struct {
    const char* name;
    mode_t mode;  // 0: a link to a good folder; 1: nothing there
    bool taken;
  } cases[] = {
      {"private", 0700, true}, {"open to the group", 0750, false}, {"open to all", 0755, false},
      {"sticky", 01700, false}, {"a link to a private folder", 0, false}, {"missing", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir base;
    const std::string path = base.File(name);
    if (c.mode == 0) {
      ASSERT_EQ(::mkdir(base.File("real").c_str(), 0700), 0);
      ASSERT_EQ(::symlink(base.File("real").c_str(), path.c_str()), 0);
    } else if (c.mode != 1) {
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
      // The umask cuts the mode given to mkdir, so chmod sets the exact bits: under umask 077 the
      // 0750 folder would otherwise become 0700 and be taken.
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    }
    EXPECT_EQ(LoginRuntimeFolder(me, base.Path()), c.taken ? path : "");
    EXPECT_EQ(IsRuntimeFolder(path, me), c.taken);
    // Even a folder with the right mode is refused for another user id.
    EXPECT_FALSE(IsRuntimeFolder(path, me + 1));
  }
  EXPECT_FALSE(IsRuntimeFolder("relative/" + name, me));
  EXPECT_FALSE(IsRuntimeFolder("", me));
}

}  // namespace
