/*
 * Checks which environment variable decides the directory, by setting three of them for each row
 * and comparing the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/WindowsDirectory.h"
#include "support/TempFiles.h"

namespace {

TEST(WindowsDirectory, OwnVariableThenXdgConfigThenHome) {
  struct Case {
    // An empty variable counts like an absent one: with windir "" the second choice gives
    // /xdg/corvane. A relative xdg is passed over too, which leaves /home/u/.config/corvane.
    std::optional<std::string> windir, xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/win", "/xdg", "/home/u", "/srv/win"},
      {std::nullopt, "/xdg", "/home/u", "/xdg/corvane"},
      {"", "/xdg", "/home/u", "/xdg/corvane"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/corvane"},
      {std::nullopt, "", "/home/u", "/home/u/.config/corvane"},
      {std::nullopt, "relative/dir", "/home/u", "/home/u/.config/corvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv windir("CORVANE_WINDIR", c.windir);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(WindowsDirectory(), c.expected);
  }
}

}  // namespace
