#include "platform/qt/SocketFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An empty or relative value counts as unset, as the XDG base-directory rules have it.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] == '/' ? value : "";
}

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A socket's path has to fit in a socket address, with its closing zero.
bool RoomForSocket(const std::string& folder, uid_t uid) {
  return folder.size() + 1 + SocketFileName(uid).size() < sizeof(sockaddr_un{}.sun_path);
}

// By the effective user, as bind() will be; a read-only file system counts too.
bool Writable(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsPrivateRuntimeFolder(const std::string& path, uid_t uid) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == uid && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && Writable(path) &&
         RoomForSocket(path, uid);
}

// Another user who may rename entries in the parent could swap our folder for theirs.
std::string ParentProblem(const std::string& parent, uid_t uid) {
  struct stat info {};
  if (::stat(parent.c_str(), &info) != 0) return parent + ": " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return parent + " is not a folder";
  if (info.st_uid != uid && info.st_uid != 0)
    return parent + " belongs to user " + std::to_string(info.st_uid);
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (info.st_mode & S_ISVTX) == 0)
    return parent + " may be changed by other users (mode " + Octal(info.st_mode) + ")";
  return "";
}

std::string OwnFolderProblem(const std::string& path, uid_t uid) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return path + ": " + std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return path + " is a link";
  if (!S_ISDIR(info.st_mode)) return path + " is not a folder";
  if (info.st_uid != uid) return path + " belongs to user " + std::to_string(info.st_uid);
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    return path + " is open to other users (mode " + Octal(info.st_mode) + ")";
  if (!Writable(path)) return path + ": " + std::strerror(errno);
  return "";
}

}  // namespace

SocketFolder ChooseSocketFolder(uid_t uid) {
  const std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR");
  if (IsPrivateRuntimeFolder(runtime, uid)) return {runtime, ""};

  // Not a shared folder such as /tmp, where any other user could make our folder's
  // name first: the user's own cache folder, which only the user can write in.
  std::string cache = AbsoluteEnv("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = AbsoluteEnv("HOME");
    if (home.empty()) return {"", "neither XDG_RUNTIME_DIR nor HOME names a folder"};
    cache = home + "/.cache";
  }
  while (cache.size() > 1 && cache.back() == '/') cache.pop_back();
  const std::string own = cache + "/corvane";
  if (!RoomForSocket(own, uid)) return {"", own + " is too long a path for a socket"};
  if (::mkdir(cache.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    return {"", cache + ": " + std::strerror(errno)};
  std::string problem = ParentProblem(cache, uid);
  if (!problem.empty()) return {"", problem};
  if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    return {"", own + ": " + std::strerror(errno)};
  problem = OwnFolderProblem(own, uid);
  if (!problem.empty()) return {"", problem};
  return {own, ""};
}

std::string SocketFileName(uid_t uid) { return "TfrmMainCorvane-" + std::to_string(uid); }
