#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "platform/HelpFile.h"

// The most of a help file that is read: far above any help text, so that a file that
// is not one is never read into memory whole.
constexpr std::size_t kMaxHelpFileSize = 4 * 1024 * 1024;

// The help file at `path`, parsed; nothing when it cannot be opened or is not a
// regular file. The file is opened first, without waiting, and only what was opened
// is looked at: a FIFO swapped in for the file after any earlier check would
// otherwise hold the window until a writer came. A longer file is read up to its
// last line end within the limit, as a damaged file: its problems say where the
// reading stopped.
std::optional<HelpFile> ReadHelpFile(const std::string& path);
