#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A refused write: "Unable to write to <file name>".
class EProfileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An INI file with Windows profile-file semantics: section and key names match
// without regard to case, blanks around names and values are trimmed, a missing
// file, section or key gives the default, a value is replaced in place, a new key
// goes to the end of its section and a new section to the end of the file. Every
// write reaches the disk atomically (temporary file in the same folder + rename);
// an existing file keeps its line endings, comments and order. A write that the file
// cannot hold (a line break, or a key that would read back as something else) is
// refused like one the system refuses. Nothing is kept open between calls.
class TProfileFile {
 public:
  explicit TProfileFile(std::string path);
  // displayName is the name a refused write reports, for files known by a bare name.
  TProfileFile(std::string path, std::string displayName);

  const std::string& FileName() const { return path_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Creates or replaces the key (and the file and section as needed).
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Removes the section header and all its keys.
  void EraseSection(const std::string& section);
  // The names of the section's keys in file order; empty when it is missing.
  std::vector<std::string> ReadSectionKeys(const std::string& section) const;
  // Makes sure everything written is on disk.
  void Flush();

 private:
  using Change = std::function<std::optional<std::string>(std::string_view)>;
  // Applies change to the file's text and puts the result in place atomically; a
  // change that returns nothing leaves the file alone.
  void Rewrite(const Change& change);
  [[noreturn]] void Refuse() const;

  std::string path_;
  std::string displayName_;
};
