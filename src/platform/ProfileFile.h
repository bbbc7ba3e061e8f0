#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileParser.h"

// A refused write: "Unable to write to <file name>".
class EProfileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An INI file with Windows profile-file semantics: section and key names match
// without regard to case, blanks around names and values are trimmed, matching quotes
// around a value are dropped on reading, a missing file, section or key gives the
// default, a value is replaced in place, a new key goes to the end of its section and
// a new section to the end of the file. An existing file keeps its line endings,
// comments and order. Nothing is kept open between calls.
//
// Every write replaces the file whole: a private temporary copy in the same folder,
// under a name nobody can guess, synced, then renamed over it, under a lock that the
// same user's writers of the folder take, so a writer killed at any moment leaves the
// old file or the new one and two writers never lose each other's keys. A link is
// followed only where the kernel's protected_symlinks rule would follow it: one that
// another user put into a sticky folder everyone may write to (as /tmp) is refused,
// unless that user owns the folder, and so is a dangling link. A write that the file
// cannot hold (a line break, or a key that would read back as something else) is
// refused like one the system refuses. Files are opened before they are looked at,
// and only a regular file is read: a FIFO swapped in never blocks.
class TProfileFile {
 public:
  explicit TProfileFile(std::string path);
  // displayName is the name a refused write reports, for files known by a bare name.
  TProfileFile(std::string path, std::string displayName);

  const std::string& FileName() const { return path_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // The whole text, for many lookups with one read; empty when the file is missing
  // or cannot be read.
  std::string ReadText() const;
  // Creates or replaces the key (and the file and section as needed).
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Sets every entry in one replacement of the file: all of them or, refused, none.
  void WriteStrings(const std::vector<profile::Entry>& entries);
  // The same, and in the same replacement the entries of whereSectionExists whose
  // section the file already holds.
  void WriteStrings(const std::vector<profile::Entry>& entries,
                    const std::vector<profile::Entry>& whereSectionExists);
  // Removes the section header and all its keys.
  void EraseSection(const std::string& section);
  // The names of the section's keys in file order; empty when it is missing.
  std::vector<std::string> ReadSectionKeys(const std::string& section) const;
  // Makes sure everything written is on disk.
  void Flush();

  // Where the same user's writers of a folder's profile files take turns: a folder that
  // only this user may change (the private runtime folder), so that nobody else can
  // hold a write up. Empty: writes take no lock, and each still replaces the file whole.
  std::string LockFolder;
  // How long a write waits for another writer's lock before it is refused.
  std::chrono::milliseconds LockWait = std::chrono::seconds(10);

  // Called with the temporary copy's path as soon as it exists, before anything is
  // written into it: lets tests look at it as another user would.
  std::function<void(const std::string& temporaryPath)> AfterTemporaryCreated;

 private:
  using Change = std::function<std::optional<std::string>(std::string_view)>;
  // Applies change to the file's text and puts the result in place atomically; a
  // change that returns nothing leaves the file alone.
  void Rewrite(const Change& change);
  [[noreturn]] void Refuse() const;

  std::string path_;
  std::string displayName_;
};
