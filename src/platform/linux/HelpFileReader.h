#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/HelpFile.h"

// The most of a help file that is read: far above any help text, so that a file that
// is not one is never read into memory whole.
constexpr std::size_t kMaxHelpFileSize = 4 * 1024 * 1024;

// What a help file was when it was opened. Another file at the name, or the same file
// written since, has another stamp.
struct HelpFileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;

  bool operator==(const HelpFileStamp&) const = default;
};

// A help file open for reading. Opening never waits; reading and parsing a file at the
// size cap takes a while, and may be done on another thread.
class OpenedHelpFile {
 public:
  OpenedHelpFile(int fd, const HelpFileStamp& stamp) : Stamp(stamp), fd_(fd) {}
  OpenedHelpFile(OpenedHelpFile&& other) noexcept : Stamp(other.Stamp), fd_(other.fd_) { other.fd_ = -1; }
  OpenedHelpFile& operator=(OpenedHelpFile&&) = delete;
  ~OpenedHelpFile();

  // The file read and parsed, and closed. A longer file than the limit is read up to
  // its last line end within the limit, as a damaged file: its problems say where the
  // reading stopped.
  HelpFile Read() &&;

  HelpFileStamp Stamp;

 private:
  int fd_;
};

// The help file at `path`, opened; nothing when it cannot be opened or is not a regular
// file. The file is opened first, without waiting, and only what was opened is looked
// at: a FIFO swapped in for the file after any earlier check would otherwise hold the
// window until a writer came.
std::optional<OpenedHelpFile> OpenHelpFile(const std::string& path);
