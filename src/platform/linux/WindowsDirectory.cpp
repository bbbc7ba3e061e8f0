#include "platform/linux/WindowsDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// An empty variable counts as unset, as the XDG base-directory rules have it.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string HomeDirectory() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
      home = pw->pw_dir;
  }
  return home;
}

}  // namespace

std::string WindowsDirectory() {
  const std::string own = Env("CORVANE_WINDIR");
  if (!own.empty()) return own;
  std::string config = Env("XDG_CONFIG_HOME");
  // A relative XDG path is to be ignored.
  if (config.empty() || config[0] != '/') config = HomeDirectory() + "/.config";
  return config + "/corvane";
}
