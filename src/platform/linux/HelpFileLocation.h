#pragma once
#include <functional>
#include <string>

// Where the installation puts the help, relative to the program's own folder.
extern const char* const kInstalledHelpFolder;

// The help file to open: `name` as it stands (the current directory) when it is a file
// there, else `name` in `helpFolder` taken from `programFolder`, when that is one.
// When neither is, `name` as it stands, which the caller then finds missing.
// `programFolder` is the program's real folder, links resolved (as
// QCoreApplication::applicationDirPath() gives it); empty when it is not known.
std::string FindHelpFile(const std::string& name, const std::string& programFolder,
                         const std::string& helpFolder,
                         const std::function<bool(const std::string&)>& isFile);

// FindHelpFile on the file system, with the installed help folder; only a regular
// file counts, as the help viewer opens nothing else.
std::string LocateHelpFile(const std::string& name, const std::string& programFolder);
