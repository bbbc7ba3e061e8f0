// Reading system.ini through the profile file, against reading the same bytes plainly
// in the same run: 1 to 8 MiB of keys (time per MiB must stay flat: linear), and one
// 10 MiB line. Peak memory is the most heap held at once during one read, counted by
// this program's own operator new.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "BestTime.h"
#include "platform/ProfileFile.h"

namespace {

constexpr int kRounds = 7;

// Heap bytes live now and the most live since the last reset. Each block carries its
// size in front so that delete can count it off.
std::size_t g_live = 0, g_peak = 0;
void ResetPeak() { g_peak = g_live; }

// The floor: the file's bytes read into memory, nothing more.
std::size_t PlainRead(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st {};
  ::fstat(fd, &st);
  text.reserve(static_cast<std::size_t>(st.st_size));
  char chunk[65536];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  return text.size();
}

void Measure(const char* what, const std::string& path, const std::string& key, double mib) {
  TProfileFile ini(path);
  std::size_t sink = 0;
  const double plain = BestTime(kRounds, [&] { sink += PlainRead(path); });
  const double read = BestTime(kRounds, [&] { sink += ini.ReadString("vcache", key, "0").size(); });
  const std::size_t before = g_live;
  ResetPeak();
  sink += ini.ReadString("vcache", key, "0").size();
  const double peak = static_cast<double>(g_peak - before) / 1048576;
  std::printf("%-24s %6.1f MiB  plain read %8.3f ms  ReadString %8.3f ms  ratio %5.2f  "
              "%7.2f ms/MiB  peak +%6.1f MiB (%.2f x file)%s\n",
              what, mib, plain * 1e3, read * 1e3, read / plain, read * 1e3 / mib, peak, peak / mib,
              sink == 0 ? "!" : "");
}

}  // namespace

void* operator new(std::size_t size) {
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (block == nullptr) throw std::bad_alloc();
  *block = size;
  g_live += size;
  g_peak = std::max(g_peak, g_live);
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  g_live -= *block;
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

int main() {
  char dir[] = "/tmp/corvane-bench-XXXXXX";
  if (::mkdtemp(dir) == nullptr) return 1;
  const std::string path = std::string(dir) + "/system.ini";

  for (int mib : {1, 2, 4, 8}) {
    std::string text = "[boot]\r\nshell=Explorer.exe\r\n\r\n[386Enh]\r\n";
    for (int i = 0; text.size() < static_cast<std::size_t>(mib) * 1048576; ++i)
      text += "device" + std::to_string(i) + "=*vxd" + std::to_string(i) + ".386\r\n";
    text += "\r\n[vcache]\r\nminfilecache=2048\r\nmaxfilecache=8192\r\nchunksize=512\r\n";
    std::ofstream(path, std::ios::binary) << text;
    Measure("keys, key at the end", path, "chunksize", static_cast<double>(text.size()) / 1048576);
  }

  std::string line = "[vcache]\nminfilecache=";
  line.append(10u * 1048576, '7');
  line += "\nchunksize=512\n";
  std::ofstream(path, std::ios::binary) << line;
  Measure("one 10 MiB value", path, "minfilecache", static_cast<double>(line.size()) / 1048576);
  Measure("key after a 10 MiB line", path, "chunksize", static_cast<double>(line.size()) / 1048576);

  ::unlink(path.c_str());
  ::rmdir(dir);
  return 0;
}
