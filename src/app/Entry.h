#pragma once
#include <string>
#include <vector>

enum class ProgramMode { CommandLine, Interactive };

// Only a first argument of exactly "/O" or "/o" selects the unattended run.
ProgramMode SelectMode(const std::vector<std::string>& args);

// The whole program: chooses the mode, hands over to a running instance or runs.
int RunCorvane(int argc, char** argv);
