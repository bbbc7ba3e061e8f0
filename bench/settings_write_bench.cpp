// The end's write of the fourteen settings into an existing corvane.ini of 1 MB and of
// 100 MB (the settings last, after other programs' sections), against one plain copy
// of the same file in the same run: read it whole, write a new file, fsync, rename,
// the least that replacing the file whole can cost. Prints the best time of each, their
// ratio and the bytes each wrote (write() calls, from /proc/self/io).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BestTime.h"
#include "platform/ProfileFile.h"
#include "ui/MainSettings.h"

namespace {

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

struct Written {
  double seconds;
  double bytes;
};

// The best of `rounds` runs of f, with the bytes that run wrote.
template <typename F>
Written BestWrite(int rounds, F f) {
  return BestOf(
      rounds,
      [&] {
        const double before = BytesWritten();
        const double seconds = TimeOf(f);
        return Written{seconds, BytesWritten() - before};
      },
      [](const Written& w) { return w.seconds; });
}

void Measure(int mb, int rounds) {
  const std::size_t size = static_cast<std::size_t>(mb) << 20;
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
  const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / 1048576;

  int round = 0;
  const Written write = BestWrite(rounds, [&] {
    TProfileFile ini(path);
    WriteMainSettings(ini, SettingsOf(round++));
    ini.Flush();
  });
  const Written copy = BestWrite(rounds, [&] { PlainCopy(path, folder.Path() + "/copy.ini"); });
  std::printf("settings_write/%dMB (file %.1f MB), best of %d: write %.2f ms, %.1f MB written; "
              "plain copy %.2f ms, %.1f MB written; write / copy = %.2fx\n",
              mb, fileMb, rounds, write.seconds * 1e3, write.bytes / 1048576, copy.seconds * 1e3,
              copy.bytes / 1048576, write.seconds / copy.seconds);
}

}  // namespace

int main() {
  Measure(1, 20);
  Measure(100, 3);
  return 0;
}
