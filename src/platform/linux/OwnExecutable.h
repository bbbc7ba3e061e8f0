#pragma once
#include <string>

// The path of this program's own file, as the system's bytes (a name that is not
// UTF-8 survives); empty when the system cannot tell.
std::string OwnExecutablePath();
