#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QLibraryInfo>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/PlatformPluginPreload.h"

namespace {

std::string PluginFile(const char* relative) {
  return QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)).toStdString() + "/" +
         relative;
}

bool IsLoaded(const std::string& file) {
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// What a start loads ahead of the toolkit is what the toolkit then loads itself, and no
// more: a plugin loaded for nothing stays resident for the whole session. Each case runs
// in a program of its own, since nothing loaded can be taken back.
TEST(PlatformPluginPreload, LoadsWhatTheToolkitWouldLoadForTheDisplay) {
  const std::string x = PluginFile("platforms/libqxcb.so");
  const std::string compose =
      PluginFile("platforminputcontexts/libcomposeplatforminputcontextplugin.so");
  if (access(x.c_str(), R_OK) != 0 || access(compose.c_str(), R_OK) != 0)
    GTEST_SKIP() << "Qt's X plugins are not installed";
  // Each case's program starts as this one does, on the display it was given.
  if (IsLoaded(x) || IsLoaded(compose)) GTEST_SKIP() << "the test program itself runs on X";
  GTEST_FLAG_SET(death_test_style, "threadsafe");

  struct Case {
    const char* situation;
    const char* platform;
    std::vector<std::pair<const char*, const char*>> environment;
    bool x;
    bool compose;
  };
  const Case cases[] = {
      {"X, no input method named", "xcb", {}, true, true},
      {"X, an input method named", "xcb", {{"QT_IM_MODULE", "ibus"}}, true, false},
      {"X, an empty input method name", "xcb", {{"QT_IM_MODULE", ""}}, true, true},
      {"Wayland", "wayland", {}, false, false},
      {"no display", "", {}, false, false},
      {"X, plugins looked for elsewhere", "xcb", {{"QT_PLUGIN_PATH", "/opt/plugins"}}, false, false},
      {"X, platform plugins looked for elsewhere", "xcb",
       {{"QT_QPA_PLATFORM_PLUGIN_PATH", "/opt/platforms"}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    EXPECT_EXIT(
        {
          for (const char* name : {"QT_IM_MODULE", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"})
            unsetenv(name);
          for (const auto& [name, value] : c.environment) setenv(name, value, 1);
          PreloadPlatformPlugins(c.platform);
          _exit((IsLoaded(x) ? 1 : 0) | (IsLoaded(compose) ? 2 : 0));
        },
        testing::ExitedWithCode((c.x ? 1 : 0) | (c.compose ? 2 : 0)), "");
  }
}

}  // namespace
