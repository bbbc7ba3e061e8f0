#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/FileBytes.h"

// Opens a file by name for reading and keeps it only when it is a regular file: a
// FIFO or device swapped in for it could block or never end. The open itself never
// waits (O_NONBLOCK) and the descriptor is not inherited. flags add to those (O_NOFOLLOW
// where a link is not expected). Returns the descriptor, or -1 with errno set (EINVAL
// for a file of another kind); info, when given, receives what was opened.
int OpenRegularFile(int dirFd, const std::string& path, int flags = 0, struct stat* info = nullptr);

// Every byte of an open file from its current offset on; nothing when a read fails.
std::optional<std::string> ReadToEnd(int fd);

// Every byte of an open file from its current offset on; empty when a read fails.
std::string ReadWholeFile(int fd);
