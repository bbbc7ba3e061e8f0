#pragma once
#include <string>

// Loads the toolkit's plugins for the display platform the display check chose ("xcb"),
// as the toolkit itself would load them when it starts. Called while the window's thread
// waits for fontconfig anyway: the toolkit then finds them loaded, instead of spending
// some milliseconds on them before the window can be shown. Loads nothing the toolkit
// would not: nothing for another platform, nothing where plugins are looked for in
// folders the user names, and the compose input context only when no input method is
// named. A plugin that is not there is left to the toolkit to report.
void PreloadPlatformPlugins(const std::string& platform);
