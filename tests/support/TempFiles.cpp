/*
 * Gives tests temporary folders, whole-file reads and writes, and scoped changes of environment
 * and current directory that are undone on destruction. It also runs code in forked children,
 * whose exit codes carry the result back. RunInChild is StartChild followed at once by
 * WaitForChild; codes from 101 to 105 tell failures of the machinery apart from a body's own
 * result.
 */
#include "support/TempFiles.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvane-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken the write right away; give it back so removal works.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                           std::filesystem::perm_options::add, ec);
  // The walk above visits what is inside path_ but not path_ itself, which needs its rights back
  // too.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ListFolder(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied now, because setting the variable may invalidate the pointer getenv returned. A
  // variable that was not set leaves old_ empty and is unset again at the end.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    ::setenv(name_.c_str(), old_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& path) : old_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ec;
  // The error_code form is used because a destructor must not throw, even if the old folder has
  // gone.
  std::filesystem::current_path(old_, ec);
}

pid_t StartChild(const std::function<int()>& body, bool unprivileged) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Groups go first and the user last: after setuid the process would no longer have the right to
  // change its groups.
  if (unprivileged && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
    ::_exit(102);
  int code;
  try {
    code = body();
  } catch (...) {
    // An exception must not leave the child's branch, or the child would go on running the
    // parent's test code. For the same reason it ends in _exit, which also skips the parent's exit
    // handlers.
    code = 103;
  }
  ::_exit(code);
}

int WaitForChild(pid_t pid) {
  if (pid < 0) return 101;
  int status = 0;
  // A signal can interrupt the wait without the child having ended, so EINTR only means waiting
  // again.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 105;
  // A child killed by a signal has no exit code and gives 104.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 104;
}

int RunInChild(const std::function<int()>& body, bool unprivileged) {
  return WaitForChild(StartChild(body, unprivileged));
}
