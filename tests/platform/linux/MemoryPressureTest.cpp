#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/linux/LinuxMemorySource.h"
#include "platform/linux/MemoryPressure.h"
#include "platform/linux/WholeFile.h"
#include "support/TempFiles.h"

namespace {

std::string Fixture(const std::string& name) {
  return ReadWholeFile(std::string(CORVANE_FIXTURES) + "/proc/" + name);
}

TEST(MemoryPressure, FullAverageOfTenSecondsFromRealFiles) {
  const struct {
    const char* fixture;
    std::optional<double> pressure;
  } cases[] = {
      {"pressure-memory-host.txt", 0.0},     // /proc/pressure/memory of an idle host
      {"memory.pressure-v2.txt", 0.0},       // a cgroup v2 folder's file
      {"pressure-memory-stalled.txt", 17.25},  // "full", not "some" (31.72)
      {"pressure-memory-truncated.txt", std::nullopt},  // a read cut inside the full line
      {"pressure-memory-junk.txt", std::nullopt},
      {"absent-file.txt", std::nullopt},  // reads as empty text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(ParseMemoryPressure(Fixture(c.fixture)), c.pressure);
  }
}

TEST(MemoryPressure, OnlyAWholeSaneFullLineCounts) {
  const struct {
    const char* text;
    std::optional<double> pressure;
  } cases[] = {
      {"full avg10=2.50 avg60=1.00 avg300=0.20 total=99\n", 2.5},
      {"full avg10=100.00 avg60=1.00 avg300=0.20 total=99\n", 100.0},
      {"full avg10=2.50 avg60=1.00 avg300=0.20 total=99", std::nullopt},  // no line end
      {"full avg10=2.5", std::nullopt},
      {"full avg10=2.50\n", std::nullopt},
      {"full avg10=-1.00 avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"full avg10=100.01 avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"full avg10=nan avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"full avg10=1e1 avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"full avg10=2.50x avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"some avg10=2.50 avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"fullavg10=2.50 avg60=1.00 avg300=0.20 total=99\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseMemoryPressure(c.text), c.pressure);
  }
}

// The figure is the double std::from_chars reads from the same digits, to the last
// bit: every figure the kernel can write (0.00 to 100.00), and the other shapes of a
// decimal.
TEST(MemoryPressure, ReadsTheFigureAsFromCharsDoes) {
  std::vector<std::string> figures = {"0", "7", "100", ".5", "5.", "007.50", "99.999999",
                                      "0.1000000", "33.333333333333", "-0.00"};
  for (int hundredths = 0; hundredths <= 10000; ++hundredths) {
    char figure[16];
    std::snprintf(figure, sizeof figure, "%d.%02d", hundredths / 100, hundredths % 100);
    figures.push_back(figure);
  }
  for (const std::string& figure : figures) {
    SCOPED_TRACE(figure);
    double want = 0;
    std::from_chars(figure.data(), figure.data() + figure.size(), want, std::chars_format::fixed);
    const auto got = ParseMemoryPressure("full avg10=" + figure + " avg60=0.00 avg300=0.00 total=1\n");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(want));
  }
}

TEST(MemoryPressure, TheFileThatSpeaksForTheFigures) {
  const struct {
    bool v2;
    std::vector<std::string> limited;
    const char* file;
  } cases[] = {
      {false, {}, "/proc/pressure/memory"},
      {true, {}, "/proc/pressure/memory"},  // no limit: the host's figures
      {true, {"/sys/fs/cgroup/a/b", "/sys/fs/cgroup/a"}, "/sys/fs/cgroup/a/b/memory.pressure"},
      {false, {"/sys/fs/cgroup/memory/a"}, "/proc/pressure/memory"},  // v1 keeps none per group
  };
  for (const auto& c : cases) EXPECT_EQ(MemoryPressureFile(c.v2, c.limited), c.file);
}

// The real source on this machine gives the system's figure where the kernel has one.
TEST(LinuxMemorySource, ReadsThisMachinesPressure) {
  LinuxMemorySource source;
  const std::optional<double> pressure = source.ReadPressure();
  if (::access("/proc/pressure/memory", R_OK) != 0) {
    EXPECT_EQ(pressure, std::nullopt);
    GTEST_SKIP() << "this kernel keeps no pressure figures";
  }
  ASSERT_TRUE(pressure.has_value());
  EXPECT_GE(*pressure, 0.0);
  EXPECT_LE(*pressure, 100.0);
}

// Whether the pressure file exists is decided once: a source made while it is hidden
// never reads it, not even once it is back.
TEST(LinuxMemorySource, PressureFileMissingAtStartIsNeverRead) {
  if (::access("/proc/pressure/memory", R_OK) != 0) GTEST_SKIP() << "no pressure figures here";
  const int rc = RunInChild([] {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (::mount("tmpfs", "/proc/pressure", "tmpfs", 0, nullptr) != 0) return 77;
    LinuxMemorySource source;
    if (source.ReadPressure().has_value()) return 1;
    if (::umount("/proc/pressure") != 0) return 77;
    if (::access("/proc/pressure/memory", R_OK) != 0) return 77;
    if (source.ReadPressure().has_value()) return 2;
    if (!LinuxMemorySource().ReadPressure().has_value()) return 3;
    return 0;
  });
  if (rc == 77) GTEST_SKIP() << "cannot hide /proc/pressure here (needs root and mount namespaces)";
  EXPECT_EQ(rc, 0);
}

}  // namespace
