#include "platform/linux/ProgramMemoryScan.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/linux/Descriptor.h"
#include "platform/linux/TextFields.h"
#include "platform/linux/WholeFile.h"

std::optional<ProcessStatus> ParseProcessStatus(std::string_view text) {
  ProcessStatus status;
  bool resident = false;
  TextLines lines(text);
  for (std::string_view line; lines.Next(line);) {
    if (line.substr(0, 5) != "Name:") continue;
    line.remove_prefix(5);
    while (!line.empty() && (line.front() == '\t' || line.front() == ' ')) line.remove_prefix(1);
    status.Name = line;
    break;
  }
  // Kernel threads and zombies have no Vm lines at all.
  ForEachKbField(text, [&](std::string_view name, std::uint64_t bytes) {
    if (name == "VmRSS:") {
      status.Resident = bytes;
      resident = true;
    } else if (name == "VmSwap:") {
      status.Swapped = bytes;
    }
  });
  if (!resident) return std::nullopt;
  return status;
}

std::optional<std::uint64_t> ParseStartTime(std::string_view text) {
  // The name in parentheses may hold blanks and parentheses of its own: the fields
  // are counted from the last ")". The start time is field 22, the state field 3.
  const auto close = text.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> words;
  SplitWords(text.substr(close + 1), words);
  constexpr std::size_t kStartTime = 22 - 3;
  if (words.size() <= kStartTime) return std::nullopt;
  return ParseUnsigned(words[kStartTime]);
}

std::optional<std::uint64_t> ParseProportionalSize(std::string_view text) {
  std::optional<std::uint64_t> pss, swapPss, swap;
  ForEachKbField(text, [&](std::string_view name, std::uint64_t bytes) {
    if (name == "Pss:") pss = bytes;
    else if (name == "SwapPss:") swapPss = bytes;
    else if (name == "Swap:") swap = bytes;
  });
  if (!pss) return std::nullopt;
  return *pss + swapPss.value_or(swap.value_or(0));
}

namespace {

std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The status name is the program's file name cut to 15 bytes.
bool AgreesWith(std::string_view candidate, std::string_view statusName) {
  return !candidate.empty() && !statusName.empty() && candidate.substr(0, statusName.size()) == statusName;
}

bool IsProcessNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

// The start of a process's cmdline: the first argument is all a name needs, and some
// command lines run to hundreds of kilobytes.
constexpr std::size_t kCmdlineStart = 4096;

// The first bytes of the file name in dirFd, or nothing when it cannot be read.
std::optional<std::string> ReadStart(int dirFd, const char* name, std::size_t limit) {
  const Descriptor fd(OpenRegularFile(dirFd, name, O_NOFOLLOW));
  if (fd.Fd() < 0) return std::nullopt;
  std::string text(limit, '\0');
  ssize_t n;
  do n = ::read(fd.Fd(), text.data(), text.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::optional<std::string> ReadAll(int dirFd, const char* name) {
  const Descriptor fd(OpenRegularFile(dirFd, name, O_NOFOLLOW));
  if (fd.Fd() < 0) return std::nullopt;
  return ReadToEnd(fd.Fd());
}

}  // namespace

std::string ProgramName(std::string_view cmdline, std::string_view statusName) {
  const std::string_view first = cmdline.substr(0, cmdline.find('\0'));
  std::string_view name = BaseName(first);
  if (const auto blank = first.find(' '); blank != std::string_view::npos) {
    std::string_view word = first.substr(0, blank);
    while (!word.empty() && word.back() == ':') word.remove_suffix(1);
    const std::string_view ofWord = BaseName(word);
    if (AgreesWith(ofWord, statusName) || !AgreesWith(name, statusName)) name = ofWord;
  }
  if (name.size() > 1 && name.front() == '-') name.remove_prefix(1);
  if (name.empty() || name == "-") return std::string(statusName);
  return std::string(name);
}

std::vector<ProcessMemory> ScanProcessMemory(const std::string& procRoot, const MemoryScope& scope,
                                             std::chrono::milliseconds proportionalBudget) {
  const auto proportionalUntil = std::chrono::steady_clock::now() + proportionalBudget;
  const int rootFd = ::open(procRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return {};
  DIR* root = ::fdopendir(rootFd);
  if (root == nullptr) {
    ::close(rootFd);
    return {};
  }

  std::vector<ProcessMemory> processes;
  while (const dirent* entry = ::readdir(root)) {
    if (!IsProcessNumber(entry->d_name)) continue;
    // Every file is read through the process's own folder, so all of them belong to
    // the same process even if its number is reused meanwhile.
    const Descriptor dir(::openat(rootFd, entry->d_name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.Fd() < 0) continue;
    const auto statusText = ReadAll(dir.Fd(), "status");
    if (!statusText) continue;
    const auto status = ParseProcessStatus(*statusText);
    if (!status) continue;
    const auto statText = ReadAll(dir.Fd(), "stat");
    const auto startTime = statText ? ParseStartTime(*statText) : std::nullopt;
    if (!startTime) continue;
    // A process that ended since its status was read has no command line to read.
    const auto cmdline = ReadStart(dir.Fd(), "cmdline", kCmdlineStart);
    if (!cmdline) continue;
    const auto rollup = std::chrono::steady_clock::now() < proportionalUntil ? ReadAll(dir.Fd(), "smaps_rollup")
                                                                             : std::nullopt;
    const auto proportional = rollup ? ParseProportionalSize(*rollup) : std::nullopt;

    ProcessMemory process;
    process.Pid = std::atoi(entry->d_name);
    process.StartTime = *startTime;
    process.Program = ProgramName(*cmdline, status->Name);
    process.Size = proportional.value_or(status->Resident + status->Swapped);
    process.Resident = status->Resident;
    process.Swapped = status->Swapped;
    if (!scope.Cgroup.empty()) {
      const auto cgroup = ReadAll(dir.Fd(), "cgroup");
      process.Counted = cgroup && InMemoryScope(*cgroup, scope);
    }
    processes.push_back(std::move(process));
  }
  ::closedir(root);
  return processes;
}
