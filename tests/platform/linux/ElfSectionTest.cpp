/*
 * Builds small ELF images in memory, rearranges or damages them, and checks that the section
 * search gives back either exactly the wanted bytes or nothing. Find runs the search over a byte
 * vector through a bounds-checked reader, so a stray read fails the test even when the result is
 * right. The table of shapes repeats the main cases for both word sizes and both byte orders. The
 * last cases pass real descriptors to ReadElfSection: images written to a temporary folder, the
 * running program itself, and things that are not regular files.
 */
#include "platform/linux/ElfSection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ElfImage.h"
#include "support/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The zero after seven letters matters: contents handled as a C string would end there, 7 bytes
// instead of 11.
const Bytes kPayload = {'v', 'e', 'r', 's', 'i', 'o', 'n', 0, 1, 2, 3};
// Held by the section whose name is the wanted one plus ".old"; other contents show which of the
// two was matched.
const Bytes kDecoy = {'o', 'l', 'd'};

struct Shape {
  const char* what;
  bool wide, bigEndian;
};
const Shape kShapes[] = {
    {"64-bit little-endian", true, false},
    {"64-bit big-endian", true, true},
    {"32-bit little-endian", false, false},
    {"32-bit big-endian", false, true},
};

ElfImage ImageOf(const Shape& shape) {
  return ElfImage(shape.wide, shape.bigEndian, ".corvane_version", kPayload, kDecoy);
}

// The section searched for in bytes held in memory; a read outside the file is a
// failure of the test, not only of the search.
std::optional<Bytes> Find(const Bytes& file, std::string_view name = ".corvane_version") {
  const auto readAt = [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
    // The offset is compared first so that the subtraction cannot wrap, while offset plus size
    // could overflow. In a file of 100 bytes, 10 bytes at 90 pass and 11 fail.
    if (offset > file.size() || out.size() > file.size() - offset) {
      ADD_FAILURE() << "read of " << out.size() << " bytes at " << offset << " outside a file of " << file.size();
      return false;
    }
    std::memcpy(out.data(), file.data() + offset, out.size());
    return true;
  };
  return FindElfSection(file.size(), readAt, name);
}

// Closes the descriptor at the end of the scope, also when a failed ASSERT leaves the test early.
// A negative result of open is kept but not closed, so the tests check get() before use.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// This test program's own section, to be found in its file on disk.
[[gnu::used, gnu::section(".corvane_probe")]] const char kProbe[] = "found by name in the running file";

TEST(ElfSection, FindsTheNamedSectionInEveryClassAndByteOrder) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.what);
    const ElfImage image = ImageOf(shape);
    EXPECT_EQ(Find(image.bytes), kPayload);
    EXPECT_EQ(Find(image.bytes, ".corvane_version.old"), kDecoy);
    EXPECT_EQ(Find(image.bytes, ".corvane"), std::nullopt);  // a name is matched whole
    EXPECT_EQ(Find(image.bytes, ".bss"), std::nullopt);      // NOBITS
    EXPECT_EQ(Find(image.bytes, ""), std::nullopt);
  }
}

TEST(ElfSection, CountAndNameTableIndexMayStandInSectionZero) {
  // A file of 0xFF00 sections or more keeps both in section 0 instead of the header.
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.what);
    ElfImage image = ImageOf(shape);
    image.Set(ElfImage::kNull, ElfImage::SectionField::Size, ElfImage::kCount);
    image.Set(ElfImage::kNull, ElfImage::SectionField::Link, ElfImage::kNames);
    // Zero as the count and 0xFFFF as the name table index are the marks that send a reader to
    // section 0, where Size and Link now hold the real values.
    image.Set(ElfImage::HeaderField::ShNum, 0);
    image.Set(ElfImage::HeaderField::ShStrNdx, 0xFFFF);
    EXPECT_EQ(Find(image.bytes), kPayload);
  }
}

TEST(ElfSection, ReservedNameTableIndexIsNotAnIndex) {
  // 0xFF01 sections, the count in section 0; entry 0xFF00 is a good name table, but
  // that value in the header's index field is reserved, not an index.
  ElfImage image = ImageOf(kShapes[2]);
  const std::size_t entrySize = image.Get(ElfImage::HeaderField::ShEntSize);
  const std::size_t oldTable = image.Get(ElfImage::HeaderField::ShOff);
  const std::size_t count = 0xFF01;
  // The section table is the last thing in the image, so everything from its offset to the end is
  // the table. Enlarging it fills the new entries with zeros, which are unused sections.
  Bytes table(image.bytes.begin() + static_cast<std::ptrdiff_t>(oldTable), image.bytes.end());
  table.resize(count * entrySize);
  // With 0xFF01 entries, index 0xFF00 is the last one, so it lies within the count and cannot be
  // turned down as out of range.
  std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(ElfImage::kNames * entrySize), entrySize,
              table.begin() + static_cast<std::ptrdiff_t>(0xFF00 * entrySize));
  image.bytes.insert(image.bytes.end(), table.begin(), table.end());
  // The larger table begins where the file ended before the insertion; the old one stays behind as
  // unused bytes.
  image.Set(ElfImage::HeaderField::ShOff, image.bytes.size() - table.size());
  image.Set(ElfImage::kNull, ElfImage::SectionField::Size, count);
  image.Set(ElfImage::HeaderField::ShNum, 0);

  image.Set(ElfImage::HeaderField::ShStrNdx, ElfImage::kNames);
  // With the ordinary index the enlarged file must work, so that the empty result below can come
  // only from the reserved value.
  ASSERT_EQ(Find(image.bytes), kPayload);
  image.Set(ElfImage::HeaderField::ShStrNdx, 0xFF00);
  EXPECT_EQ(Find(image.bytes), std::nullopt);
}

TEST(ElfSection, DamagedFilesGiveNoSectionAndAreNotReadOutside) {
  for (const Shape& shape : kShapes) {
    for (const ElfDamage& damage : ElfDamages()) {
      SCOPED_TRACE(std::string(shape.what) + ": " + damage.what);
      // A fresh image for each damage keeps one from adding to another.
      ElfImage image = ImageOf(shape);
      damage.apply(image);
      EXPECT_EQ(Find(image.bytes), std::nullopt);
    }
  }
}

TEST(ElfSection, EveryTruncationGivesNoSection) {
  // The section table comes last, so no shorter file holds all of it.
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.what);
    const Bytes whole = ImageOf(shape).bytes;
    // Each prefix is a vector of its own, so the reader checks against the cut length. Size 0
    // covers the empty file, and the whole file is left out.
    for (std::size_t size = 0; size < whole.size(); ++size)
      ASSERT_EQ(Find(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size))), std::nullopt)
          << size;
  }
}

TEST(ElfSection, AFailedReadGivesNoSection) {
  // Header, section table, name table, the section: a failure at any of them counts.
  const Bytes file = ImageOf(kShapes[0]).bytes;
  for (int failing = 1; failing <= 4; ++failing) {
    int reads = 0;
    const auto readAt = [&](std::uint64_t offset, std::span<std::uint8_t> out) {
      if (++reads == failing) return false;
      std::memcpy(out.data(), file.data() + offset, out.size());
      return true;
    };
    EXPECT_EQ(FindElfSection(file.size(), readAt, ".corvane_version"), std::nullopt) << failing;
    // Checks both that this read was reached and that none followed its failure: with failing at
    // 3, two reads succeed, the third fails, and a search that went on would count 4.
    EXPECT_EQ(reads, failing);
  }
}

TEST(ElfSection, ReadsFromAnOpenFile) {
  TempDir dir;
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.what);
    const Bytes bytes = ImageOf(shape).bytes;
    WriteFileBytes(dir.File("image"), std::string(bytes.begin(), bytes.end()));
    const Fd fd(::open(dir.File("image").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(fd.get(), 0);
    EXPECT_EQ(ReadElfSection(fd.get(), ".corvane_version"), kPayload);
    EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 0);  // pread leaves the offset alone
  }
}

TEST(ElfSection, ReadsTheRunningProgramsOwnFile) {
  const Fd fd(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
  ASSERT_GE(fd.get(), 0);
  const auto probe = ReadElfSection(fd.get(), ".corvane_probe");
  ASSERT_TRUE(probe.has_value());
  // The section holds the terminating zero as well, so the expected string is built with sizeof,
  // which counts it.
  EXPECT_EQ(std::string(probe->begin(), probe->end()), std::string(kProbe, sizeof kProbe));
  EXPECT_EQ(ReadElfSection(fd.get(), ".bss"), std::nullopt);  // room in memory only
}

TEST(ElfSection, OnlyARegularFileIsRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    // O_NONBLOCK lets the FIFO open at once though it has no writer; without it the test would
    // wait in open.
    int flags;
  };
  const Case cases[] = {
      {"folder", dir.Path(), O_RDONLY},
      {"FIFO", dir.File("fifo"), O_RDONLY | O_NONBLOCK},
      {"character device", "/dev/zero", O_RDONLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Fd fd(::open(c.path.c_str(), c.flags | O_CLOEXEC));
    // The open itself must succeed, so that the empty result comes from the kind of file and not
    // from a bad descriptor.
    ASSERT_GE(fd.get(), 0);
    EXPECT_EQ(ReadElfSection(fd.get(), ".corvane_version"), std::nullopt);
  }
}

}  // namespace
