#pragma once
#include <string>

// Every byte of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Every byte of an open file from its current offset on.
std::string ReadWholeFile(int fd);
