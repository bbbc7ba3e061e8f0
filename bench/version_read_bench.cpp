// The start's read of the version block from the corvane executable: ReadInfo (the
// block's own ELF section) against the whole-file scan it replaced (every byte read
// into memory, then searched), both in the same run. Times are the best of many rounds;
// page faults are those of one read, counted by getrusage. "once section", "once scan"
// and "once none" do one read (or none) and end, for counting a whole process with
// perf stat -e page-faults.
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "BestTime.h"
#include "controls/FileVersionU.h"
#include "platform/linux/WholeFile.h"

namespace {

constexpr int kRounds = 200;

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

TFileVersion Section(const std::string& path) {
  TFileVersion v;
  v.FileName = path;
  v.ReadInfo();
  return v;
}

TFileVersion WholeFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  TFileVersion v;
  v.ReadInfoFrom(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  return v;
}

template <typename F>
long FaultsOfOne(F f) {
  const long before = MinorFaults();
  f();
  return MinorFaults() - before;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = CORVANE_BINARY;
  if (argc == 3 && std::string(argv[1]) == "once") {
    const std::string how = argv[2];
    if (how == "section") return Section(path).FileVersionText == "N/A";
    if (how == "scan") return WholeFile(path).FileVersionText == "N/A";
    return how != "none";
  }
  const TFileVersion bySection = Section(path), byScan = WholeFile(path);
  if (bySection.FileVersionText != byScan.FileVersionText || bySection.FileVersionText == "N/A") {
    std::fprintf(stderr, "the two reads disagree: %s / %s\n", bySection.FileVersionText.c_str(),
                 byScan.FileVersionText.c_str());
    return 1;
  }
  std::size_t sink = 0;
  const double scan = BestTime(kRounds, [&] { sink += WholeFile(path).FileVersionText.size(); });
  const double section = BestTime(kRounds, [&] { sink += Section(path).FileVersionText.size(); });
  const long scanFaults = FaultsOfOne([&] { sink += WholeFile(path).FileVersionText.size(); });
  const long sectionFaults = FaultsOfOne([&] { sink += Section(path).FileVersionText.size(); });
  std::printf("version of %s (%s)\n", path.c_str(), bySection.FileVersionText.c_str());
  std::printf("whole-file scan %8.1f us  %4ld page faults\n", scan * 1e6, scanFaults);
  std::printf("ReadInfo        %8.1f us  %4ld page faults  ratio %.3f%s\n", section * 1e6, sectionFaults,
              section / scan, sink == 0 ? "!" : "");
  return 0;
}
