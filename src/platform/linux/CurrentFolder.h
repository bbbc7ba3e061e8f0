#pragma once
#include <string>

// The current directory as the system's bytes; "." when it no longer exists, so that
// what is written there is refused rather than put somewhere else.
std::string CurrentFolder();
