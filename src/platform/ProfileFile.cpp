#include "platform/ProfileFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <deque>

#include "platform/linux/Descriptor.h"
#include "platform/linux/TimedLock.h"
#include "platform/linux/WholeFile.h"

namespace {

constexpr int kMaxLinks = 40;  // the kernel's own limit on links in one walk
// Letters and digits in a temporary name that nobody can guess: 62^12, about 2^71.
constexpr std::size_t kRandomChars = 12;

struct FileText {
  bool exists = false;
  bool readable = false;  // a regular file read to its end
  struct stat info {};
  std::string text;
};

int OpenRetrying(int dirFd, const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::openat(dirFd, path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

FileText ReadTextAt(int dirFd, const std::string& path, int extraFlags) {
  FileText file;
  const int fd = OpenRegularFile(dirFd, path, extraFlags, &file.info);
  if (fd < 0) {
    file.exists = errno != ENOENT && errno != ENOTDIR;
    return file;
  }
  file.exists = true;
  std::optional<std::string> text = ReadToEnd(fd);
  ::close(fd);
  file.readable = text.has_value();
  if (text) file.text = std::move(*text);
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

// Where a write lands: the folder and the file's name in it.
struct Target {
  std::string dir;
  std::string name;
};

// The kernel's protected_symlinks rule: in a sticky folder that everyone may write
// to, a link is followed only when it is the follower's own or the folder owner's.
bool MayFollow(const struct stat& link, const std::string& dir) {
  struct stat folder {};
  if (::stat(dir.c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

std::optional<std::string> LinkText(const std::string& path) {
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// Walks the path name by name as the kernel does, following each link only where
// protected_symlinks would, and never through a link whose target is missing: a
// dangling link must not silently become a regular file. Only the last name of the
// path as given may be missing (the file is then created). Paths stay bytes.
std::optional<Target> ResolveForWrite(const std::string& path) {
  struct Name {
    std::string text;
    bool fromLink;
  };
  std::deque<Name> rest;
  const auto push = [&](std::string_view p, bool fromLink) {
    std::deque<Name> names;
    for (std::size_t at = 0; at < p.size();) {
      const std::size_t slash = std::min(p.find('/', at), p.size());
      if (slash > at) names.push_back({std::string(p.substr(at, slash - at)), fromLink});
      at = slash + 1;
    }
    rest.insert(rest.begin(), names.begin(), names.end());
  };
  push(path, false);
  std::string dir = path.starts_with('/') ? "" : ".";  // "" stands for the root
  const auto dirPath = [&] { return dir.empty() ? std::string("/") : dir; };

  for (int links = 0; !rest.empty();) {
    const Name name = rest.front();
    rest.pop_front();
    if (name.text == "." || name.text == "..") {
      if (rest.empty()) return std::nullopt;  // a folder, not a file
      if (name.text == "..") dir += "/..";    // every link before it is resolved already
      continue;
    }
    const std::string here = dir + "/" + name.text;
    struct stat st {};
    if (::lstat(here.c_str(), &st) != 0) {
      if (errno == ENOENT && rest.empty() && !name.fromLink) return Target{dirPath(), name.text};
      return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks || !MayFollow(st, dirPath())) return std::nullopt;
      const std::optional<std::string> to = LinkText(here);
      if (!to) return std::nullopt;
      if (to->starts_with('/')) dir.clear();
      push(*to, true);
      continue;
    }
    if (rest.empty()) return Target{dirPath(), name.text};
    dir = here;
  }
  return std::nullopt;
}

// The write lock of one folder's profile files. It lives in the lock folder, which
// only this user can change, so no other user who can read the settings folder can
// take it and hold a write up; it only has to keep this user's writers apart. It is
// named after the settings folder's device and inode and not the file's: every write
// puts a new file (a new inode) in place, so a writer waiting on the file's lock
// would get it on an inode that is no longer the file, and a missing file has no
// inode at all. The folder stays the same object through every replacement.
// The lock file goes once the write is done, removed while still locked, so that a
// lock folder does not fill up with one file for every settings folder ever written
// in. A writer that was waiting on it meanwhile then holds a lock on a file nobody
// else finds any more: it checks after locking that what it locked is still the file
// of that name, and starts over when it is not.
// Without a lock folder, or where it cannot be used or the file system has no such
// locks, the write goes on without: the rename still keeps every file whole.
class WriteLock {
 public:
  WriteLock(const std::string& lockFolder, int dirFd, std::chrono::milliseconds wait) {
    struct stat folder {};
    if (lockFolder.empty() || ::fstat(dirFd, &folder) != 0) return;
    name_ = lockFolder + "/corvane-ini-" + std::to_string(folder.st_dev) + "-" + std::to_string(folder.st_ino) +
            ".lock";
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      fd_ = OpenRetrying(AT_FDCWD, name_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
      if (fd_ < 0) return;
      // A writer of ours holds the lock for one replacement of the file; one that holds
      // it longer is taken for a stuck one, and the write is refused rather than left
      // waiting at the program's end. Any other failure writes without the lock.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      const int error = LockWithin(fd_, std::max(left, std::chrono::milliseconds(0)));
      if (error != 0) {
        heldUp_ = error == EWOULDBLOCK;
        return;
      }
      if (IsTheNamedFile()) {
        locked_ = true;
        return;
      }
      // Removed or replaced by the writer before: its lock no longer keeps anyone out.
      ::close(fd_);
      fd_ = -1;
      if (std::chrono::steady_clock::now() >= deadline) {
        heldUp_ = true;
        return;
      }
    }
  }
  ~WriteLock() {
    if (locked_) ::unlink(name_.c_str());
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor lets the lock go
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  // Whether another writer held the lock for the whole wait.
  bool HeldUp() const { return heldUp_; }

 private:
  bool IsTheNamedFile() const {
    struct stat locked {}, named {};
    return ::fstat(fd_, &locked) == 0 && ::lstat(name_.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
           locked.st_ino == named.st_ino;
  }

  std::string name_;
  int fd_ = -1;
  bool locked_ = false;
  bool heldUp_ = false;
};

// Letters and digits from the kernel's random source; should that not be ready yet
// (early in boot), from the clock, which differs at every attempt.
std::string RandomChars() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomChars];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    std::uint64_t x = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      (static_cast<std::uint64_t>(::getpid()) << 32);
    for (unsigned char& b : bytes) {
      x += 0x9E3779B97F4A7C15ull;  // splitmix64
      std::uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      b = static_cast<unsigned char>(z ^ (z >> 31));
    }
  }
  std::string chars;
  for (unsigned char b : bytes) chars += kAlphabet[b % (sizeof kAlphabet - 1)];
  return chars;
}

bool IsAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// ".<name>.<pid>.<random>.tmp": hidden, beside the file, telling whose it is, and
// impossible to plant in advance.
std::string TemporaryName(const std::string& name, pid_t pid) {
  return "." + name + "." + std::to_string(pid) + "." + RandomChars() + ".tmp";
}

// The writer's pid in a temporary name of this file, or 0 for any other name.
pid_t TemporaryOwner(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (!entry.starts_with(prefix) || !entry.ends_with(".tmp")) return 0;
  entry = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
  const std::size_t dot = entry.find('.');
  if (dot == std::string_view::npos || dot == 0 || entry.size() - dot - 1 != kRandomChars) return 0;
  long long pid = 0;
  for (const char c : entry.substr(0, dot)) {
    if (c < '0' || c > '9') return 0;
    if ((pid = pid * 10 + (c - '0')) > INT_MAX) return 0;
  }
  for (const char c : entry.substr(dot + 1))
    if (!IsAlphanumeric(c)) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporaries that writers of this file left when they were killed: only
// those of a process that no longer runs, and only regular files of this user. Runs
// under the lock, so no live writer of ours is half-way through one of its own.
void RemoveStaleTemporaries(int dirFd, const std::string& name) {
  const int listFd = OpenRetrying(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* folder = ::fdopendir(listFd);
  if (folder == nullptr) {
    ::close(listFd);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t pid = TemporaryOwner(entry->d_name, name);
    if (pid <= 0) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(folder);
}

mode_t NewFileMode() {
  // The umask can only be read by setting it; Corvane's other threads create no files.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TProfileFile::TProfileFile(std::string path) : path_(std::move(path)), displayName_(path_) {}

TProfileFile::TProfileFile(std::string path, std::string displayName)
    : path_(std::move(path)), displayName_(std::move(displayName)) {}

void TProfileFile::Refuse() const {
  throw EProfileWriteError("Unable to write to " + displayName_);
}

std::string TProfileFile::ReadText() const { return ReadTextAt(AT_FDCWD, path_, 0).text; }

std::string TProfileFile::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const {
  return profile::FindValue(ReadText(), section, key).value_or(defaultValue);
}

std::vector<std::string> TProfileFile::ReadSectionKeys(const std::string& section) const {
  return profile::SectionKeys(ReadText(), section);
}

void TProfileFile::WriteString(const std::string& section, const std::string& key,
                               const std::string& value) {
  WriteStrings({profile::Entry{section, key, value}});
}

void TProfileFile::WriteStrings(const std::vector<profile::Entry>& entries) {
  WriteStrings(entries, {});
}

void TProfileFile::WriteStrings(const std::vector<profile::Entry>& entries,
                                const std::vector<profile::Entry>& whereSectionExists) {
  for (const auto* list : {&entries, &whereSectionExists})
    for (const profile::Entry& e : *list)
      if (!profile::CanStore(e.Section, e.Key, e.Value)) Refuse();
  Rewrite([&](std::string_view text) {
    std::vector<profile::Entry> all = entries;
    for (const profile::Entry& e : whereSectionExists)
      if (profile::WithoutSection(text, e.Section)) all.push_back(e);
    return profile::WithValues(text, all);
  });
}

void TProfileFile::EraseSection(const std::string& section) {
  Rewrite([&](std::string_view text) { return profile::WithoutSection(text, section); });
}

void TProfileFile::Rewrite(const Change& change) {
  const std::optional<Target> target = ResolveForWrite(path_);
  if (!target) Refuse();
  const Descriptor folder(
      OpenRetrying(AT_FDCWD, target->dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  const int dirFd = folder.Fd();
  if (dirFd < 0) Refuse();
  const WriteLock lock(LockFolder, dirFd, LockWait);
  if (lock.HeldUp()) Refuse();
  RemoveStaleTemporaries(dirFd, target->name);

  const char* name = target->name.c_str();
  // Not through a link put in the file's place since the walk.
  const FileText file = ReadTextAt(dirFd, target->name, O_NOFOLLOW);
  if (file.exists) {
    // A file that cannot be read whole would lose its other lines; a read-only one is
    // refused as the system refuses it, although renaming over it would succeed.
    if (!file.readable || ::faccessat(dirFd, name, W_OK, AT_EACCESS) != 0) Refuse();
  }
  const std::optional<std::string> text = change(file.text);
  if (!text) return;

  // The copy is private from its first moment; it gets the file's access rights only
  // once it holds the whole text. A name that exists already is tried again with
  // other random letters.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = TemporaryName(target->name, ::getpid());
    fd = OpenRetrying(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) Refuse();
  }
  if (fd < 0) Refuse();
  if (AfterTemporaryCreated) AfterTemporaryCreated(target->dir + "/" + temp);

  bool ok = WriteAll(fd, *text);
  if (file.exists) {
    // Only root may give a file away; anyone else keeps the copy as their own. The
    // owner goes first, as a change of owner clears the set-id bits.
    [[maybe_unused]] const int given = ::fchown(fd, file.info.st_uid, file.info.st_gid);
    ok = ok && ::fchmod(fd, file.info.st_mode & 07777) == 0;
  } else {
    ok = ok && ::fchmod(fd, NewFileMode()) == 0;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::renameat(dirFd, temp.c_str(), dirFd, name) == 0;
  if (!ok) {
    ::unlinkat(dirFd, temp.c_str(), 0);
    Refuse();
  }
}

void TProfileFile::Flush() {
  // Every write is already in its file; syncing the folder makes the renames last too.
  const std::optional<Target> target = ResolveForWrite(path_);
  if (!target) return;
  const int fd = OpenRetrying(AT_FDCWD, target->dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
