#pragma once
#include <functional>
#include <string>

// Where the installation puts the help, relative to the program's own folder.
extern const char* const kInstalledHelpFolder;

// The help file to open, the first that is a file of:
//  - `name` as it stands (the current directory);
//  - `name` in `programFolder`, where the build puts it beside the program;
//  - `name` in `helpFolder` taken from `programFolder`, the installed help.
// When none is, `name` as it stands, which the caller then finds missing.
// `programFolder` is the program's real folder, links resolved (as
// QCoreApplication::applicationDirPath() gives it); empty when it is not known.
std::string FindHelpFile(const std::string& name, const std::string& programFolder,
                         const std::string& helpFolder,
                         const std::function<bool(const std::string&)>& isFile);

// FindHelpFile on the file system, with the installed help folder; only a regular
// file counts, as the help viewer opens nothing else.
std::string LocateHelpFile(const std::string& name, const std::string& programFolder);
