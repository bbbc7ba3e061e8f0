/*
 * Builds base/uid and returns it only if it passes the folder check.
 */
#include "platform/linux/RuntimeFolder.h"

#include <sys/stat.h>

bool IsRuntimeFolder(const std::string& path, uid_t uid) {
  struct stat info {};
  // lstat does not follow a final link; 07777 also refuses setuid, setgid and sticky bits.
  return !path.empty() && path[0] == '/' && ::lstat(path.c_str(), &info) == 0 &&
         S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 07777) == S_IRWXU;
}

std::string LoginRuntimeFolder(uid_t uid, const std::string& base) {
  const std::string path = base + "/" + std::to_string(uid);
  return IsRuntimeFolder(path, uid) ? path : "";
}
