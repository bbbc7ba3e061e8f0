#pragma once
#include <string>
#include <vector>

// Usage and Version answer a first argument of "--help" or "-h", "--version" or
// "-V", as every Linux command does, without a window or a file written.
enum class ProgramMode { CommandLine, Interactive, Usage, Version };

// Only a first argument of exactly "/O" or "/o" selects the unattended run; any other
// first argument but the four above starts the window.
ProgramMode SelectMode(const std::vector<std::string>& args);

// The line an interactive start with arguments writes on standard error: the window
// opens all the same, and the arguments did nothing. Names the first argument (made
// safe to show on a terminal as ShownName makes a name, cut at 40 bytes) and points at
// /O. Empty when the mode takes its arguments or there are none.
std::string IgnoredArgumentsNotice(const std::vector<std::string>& args);

// What --help prints.
extern const char kUsageText[];

// The whole program: chooses the mode, hands over to a running instance or runs.
int RunCorvane(int argc, char** argv);
