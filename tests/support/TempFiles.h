#pragma once
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// Names in a folder other than "." and "..", sorted.
std::string ListFolder(const std::string& path);

// Sets (or with nothing, unsets) an environment variable and puts it back afterwards.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes a folder the current directory and goes back to the old one afterwards.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& path);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::string old_;
};

// Runs body in a forked child and returns its result (the child's exit code; 100 and
// up for a child that could not run it). With unprivileged, a child running as root
// first becomes the user "nobody" (65534), so file permissions really refuse.
int RunInChild(const std::function<int()>& body, bool unprivileged = false);

// The same in two steps, for children that must run at the same time: StartChild
// returns the child's pid (or -1), WaitForChild its result.
pid_t StartChild(const std::function<int()>& body, bool unprivileged = false);
int WaitForChild(pid_t pid);
