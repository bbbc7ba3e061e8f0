#pragma once
#include <sys/types.h>

#include <string>

// The folder for a user's single-instance socket: one that no other user can change.
// $XDG_RUNTIME_DIR when it is a folder of the user's own (not a link) that nobody else
// may write to; else "corvane-<uid>" in $TMPDIR (or /tmp), made 0700 when missing and
// used only while it is the user's own, not a link, and closed to group and others.
struct SocketFolder {
  std::string path;     // empty when no such folder could be had
  std::string problem;  // then why, in words for the user
};

SocketFolder ChooseSocketFolder(uid_t uid);
