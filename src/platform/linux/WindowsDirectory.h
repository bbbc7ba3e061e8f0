#pragma once
#include <string>

// The folder that stands in for the Windows directory, where "system.ini" lives:
// $CORVANE_WINDIR when set, else $XDG_CONFIG_HOME/corvane, else ~/.config/corvane.
std::string WindowsDirectory();
