#pragma once
#include <sys/types.h>

#include <string>

// The folder for a user's single-instance socket: one that no other user can change
// or make first. $XDG_RUNTIME_DIR when it is a folder of the user's own (not a link)
// that nobody else may write to, the user can write to, and whose path leaves room for
// the socket's name in a socket address; else "corvane" in the user's cache folder
// ($XDG_CACHE_HOME, or ~/.cache, made 0700 when missing), made 0700 when missing and
// used only while it is the user's own, not a link, closed to group and others,
// writable and short enough.
struct SocketFolder {
  std::string path;     // empty when no such folder could be had
  std::string problem;  // then why, in words for the user
};

SocketFolder ChooseSocketFolder(uid_t uid);

// The socket's name in that folder: the main window's class and the user.
std::string SocketFileName(uid_t uid);
