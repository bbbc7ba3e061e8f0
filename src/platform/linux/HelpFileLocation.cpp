/*
 * Tries candidate paths for the help in turn through a test the caller passes in, so the search
 * order works without a file system.
 */
#include "platform/linux/HelpFileLocation.h"

#include <sys/stat.h>

#include <filesystem>

const char* const kInstalledHelpFolder = CORVANE_HELP_FROM_PROGRAM;

std::string FindHelpFile(const std::string& name, const std::string& programFolder,
                         const std::string& helpFolder,
                         const std::function<bool(const std::string&)>& isFile) {
  if (isFile(name) || programFolder.empty()) return name;
  // Lexical only: the program's folder comes resolved from the kernel, so ".." in it
  // means what it says.
  const std::filesystem::path folder(programFolder);
  // From /opt/x/bin with helpFolder "../share", the second place normalises to /opt/x/share/ plus
  // the name.
  for (const std::filesystem::path& place : {folder / name, folder / helpFolder / name}) {
    const std::string path = place.lexically_normal().string();
    if (isFile(path)) return path;
  }
  return name;
}

std::string LocateHelpFile(const std::string& name, const std::string& programFolder) {
  return FindHelpFile(name, programFolder, kInstalledHelpFolder, [](const std::string& path) {
    // stat follows links, so a link to a regular file counts.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  });
}
