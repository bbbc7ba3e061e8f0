#pragma once
#include <sys/types.h>

#include <string>

// The user's runtime folder as the session's login made it (base/<uid>, by default
// /run/user/<uid>) when it is there and as the XDG rules want it: a folder, not a
// link, the user's own, mode 0700. Empty otherwise.
std::string LoginRuntimeFolder(uid_t uid, const std::string& base = "/run/user");

// Whether path is such a folder of the user's.
bool IsRuntimeFolder(const std::string& path, uid_t uid);
