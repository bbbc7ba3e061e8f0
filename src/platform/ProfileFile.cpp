#include "platform/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/ProfileParser.h"

namespace {

struct FileText {
  bool exists = false;
  bool readable = false;  // a regular file read to its end
  struct stat info {};
  std::string text;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

FileText ReadText(const std::string& path) {
  FileText file;
  const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    file.exists = errno != ENOENT && errno != ENOTDIR;
    return file;
  }
  file.exists = true;
  // Only a regular file is read: a fifo or device in its place could block or never end.
  if (::fstat(fd, &file.info) == 0 && S_ISREG(file.info.st_mode)) {
    file.text.reserve(static_cast<std::size_t>(file.info.st_size));
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        file.readable = true;
        break;
      }
      file.text.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!file.readable) file.text.clear();
  return file;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Puts text in place of target: written and synced to a temporary file in the same
// folder, then renamed over the target, so the target is always either whole old or
// whole new. Returns false, with no temporary left behind, when anything is refused.
bool ReplaceAtomically(const std::filesystem::path& target, std::string_view text,
                       const struct stat* previous) {
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    // A hidden name beside the target: "<dir>/.<name>.<pid>.<attempt>.tmp".
    temp = (dir / ".").string();
    temp.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
    temp.append(".").append(std::to_string(attempt)).append(".tmp");
    fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = true;
  if (previous != nullptr) {
    // The new file takes the place of the old one, so it takes its access rights too.
    ok = ::fchmod(fd, previous->st_mode & 07777) == 0;
    // Only root may give a file away; anyone else keeps the copy as their own.
    [[maybe_unused]] const int given = ::fchown(fd, previous->st_uid, previous->st_gid);
  }
  ok = ok && WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

// A link is followed, so the file it points to is rewritten and the link stays.
std::filesystem::path Resolved(const std::string& path) {
  std::error_code ec;
  std::filesystem::path target = std::filesystem::canonical(path, ec);
  return ec ? std::filesystem::path(path) : target;
}

}  // namespace

TProfileFile::TProfileFile(std::string path) : path_(std::move(path)), displayName_(path_) {}

TProfileFile::TProfileFile(std::string path, std::string displayName)
    : path_(std::move(path)), displayName_(std::move(displayName)) {}

void TProfileFile::Refuse() const {
  throw EProfileWriteError("Unable to write to " + displayName_);
}

std::string TProfileFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  const FileText file = ReadText(path_);
  return profile::FindValue(file.text, section, key).value_or(defaultValue);
}

std::vector<std::string> TProfileFile::ReadSectionKeys(const std::string& section) const {
  return profile::SectionKeys(ReadText(path_).text, section);
}

void TProfileFile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value) {
  if (!profile::CanStore(section, key, value)) Refuse();
  Rewrite([&](std::string_view text) { return profile::WithValue(text, section, key, value); });
}

void TProfileFile::EraseSection(const std::string& section) {
  Rewrite([&](std::string_view text) { return profile::WithoutSection(text, section); });
}

void TProfileFile::Rewrite(const Change& change) {
  const std::filesystem::path target = Resolved(path_);
  const FileText file = ReadText(target.string());
  if (file.exists) {
    // A file that cannot be read whole would lose its other lines; a read-only one is
    // refused as the system refuses it, although renaming over it would succeed.
    if (!file.readable || ::access(target.c_str(), W_OK) != 0) Refuse();
  }
  const std::optional<std::string> text = change(file.text);
  if (!text) return;
  if (!ReplaceAtomically(target, *text, file.exists ? &file.info : nullptr)) Refuse();
}

void TProfileFile::Flush() {
  // Every write is already in its file; syncing the folder makes the renames last too.
  const std::filesystem::path target = Resolved(path_);
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
  const int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
