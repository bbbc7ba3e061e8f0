// The end's write of the fourteen settings into an existing corvane.ini of 1 MB and of
// 100 MB (the settings last, after other programs' sections), against one plain copy
// of the same file in the same run: read it whole, write a new file, fsync, rename,
// the least that replacing the file whole can cost. Each iteration times both; the
// counters give the copy's time, the ratio of the two and the bytes each wrote
// (write() calls, from /proc/self/io).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ProfileFile.h"
#include "ui/MainSettings.h"

namespace {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bytes this process has handed to write() so far.
double BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string name;
  double value = 0;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  return 0;
}

// A folder of its own under the temporary folder, removed at the end.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TMainSettings SettingsOf(int n) {
  TMainSettings s;
  s.Top = 100 + n % 2;
  s.Left = 200 + n % 2;
  s.Kilobytes = n % 2 == 0;
  s.Refresh = n % 2 == 0 ? 1000 : 500;
  s.ToFree = 90 - n % 2;
  return s;
}

void PlainCopy(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  std::string text;
  char chunk[65536];
  for (ssize_t n; (n = ::read(in, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(in);
  const std::string temp = to + ".tmp";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(out, text.data() + at, text.size() - at);
    if (n <= 0) std::abort();
    at += static_cast<std::size_t>(n);
  }
  ::fsync(out);
  ::close(out);
  ::rename(temp.c_str(), to.c_str());
}

void WriteSettings(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  Folder folder;
  const std::string path = MainSettingsFileName(folder.Path());
  {
    std::string text = "; sections of other programs\r\n[extra]\r\n";
    for (int i = 0; text.size() < size; ++i)
      text += "entry" + std::to_string(i) + "=some value of entry " + std::to_string(i) + "\r\n";
    std::ofstream(path, std::ios::binary) << text;
    TProfileFile ini(path);
    WriteMainSettings(ini, SettingsOf(1));
  }
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));

  double writeTime = 0, copyTime = 0, writeBytes = 0, copyBytes = 0;
  int round = 0;
  for (auto _ : state) {
    double bytes0 = BytesWritten();
    double t0 = Now();
    TProfileFile ini(path);
    WriteMainSettings(ini, SettingsOf(round++));
    ini.Flush();
    const double write = Now() - t0;
    writeBytes += BytesWritten() - bytes0;
    state.SetIterationTime(write);
    writeTime += write;

    bytes0 = BytesWritten();
    t0 = Now();
    PlainCopy(path, folder.Path() + "/copy.ini");
    copyTime += Now() - t0;
    copyBytes += BytesWritten() - bytes0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_MB"] = fileBytes / 1048576;
  state.counters["written_MB"] = writeBytes / n / 1048576;
  state.counters["copy_ms"] = copyTime / n * 1e3;
  state.counters["copy_written_MB"] = copyBytes / n / 1048576;
  state.counters["ratio"] = writeTime / copyTime;
}

BENCHMARK(WriteSettings)->Name("settings_write/1MB")->Arg(1)->Iterations(20)->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSettings)->Name("settings_write/100MB")->Arg(100)->Iterations(3)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
