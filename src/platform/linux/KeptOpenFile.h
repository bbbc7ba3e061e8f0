#pragma once
#include <string>
#include <string_view>

// A file read again and again from its start through one descriptor kept open, as
// the figures of /proc/meminfo and of a memory cgroup are at every refresh. The
// kernel writes such a file's whole text in one pread when the buffer holds it, so a
// read costs one system call where opening by name costs five (open, fstat, read,
// read at the end, close). It is opened once, by OpenRegularFile's rules; a file that
// could not be opened then reads as empty for good.
class KeptOpenFile {
 public:
  KeptOpenFile() = default;  // not open
  explicit KeptOpenFile(const std::string& path);
  KeptOpenFile(KeptOpenFile&& other) noexcept;
  KeptOpenFile& operator=(KeptOpenFile&& other) noexcept;
  KeptOpenFile(const KeptOpenFile&) = delete;
  KeptOpenFile& operator=(const KeptOpenFile&) = delete;
  ~KeptOpenFile();

  bool IsOpen() const { return fd_ >= 0; }
  // Every byte from the start as it stands now, valid until the next call; empty when
  // the file is not open or a read fails.
  std::string_view Read();

 private:
  int fd_ = -1;
  std::string buffer_;
};
