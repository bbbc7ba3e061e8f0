#include "platform/linux/CurrentFolder.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

std::string CurrentFolder() {
  // getcwd gives the folder's bytes as they are; a name that is not UTF-8 would not
  // survive a trip through a Unicode string.
  std::string dir(PATH_MAX, '\0');
  while (::getcwd(dir.data(), dir.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    dir.resize(dir.size() * 2);
  }
  dir.resize(std::strlen(dir.c_str()));
  return dir;
}
