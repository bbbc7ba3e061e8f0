/*
 * Checks a reader of version information by building version blocks, damaging them in chosen
 * places and comparing the fields that come out. Blocks start as a content record that is turned
 * into a node tree and then into bytes; tests change the record, the tree or the bytes, depending
 * on how deep the damage must go. The bytes reach the reader either through a temporary file and
 * FileName with ReadInfo, or directly as a span with ReadInfoFrom. Failure shows in the fields: a
 * refused block leaves zeros and "N/A", a damaged entry just its own field or those that depend on
 * it.
 */
#include "controls/FileVersionU.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "controls/VersionBlock.h"
#include "controls/VersionBlockBuilder.h"
#include "platform/linux/ElfSection.h"
#include "support/ElfImage.h"
#include "support/TempFiles.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Baseline for most tests. The order of the strings matters to the damage tests: FileDescription
// comes first, so ending the walk there loses the rest, and ProductVersion comes last, so a bad
// length there costs nothing but itself.
VersionInfoContent FullContent() {
  VersionInfoContent c;
  c.FileVersionMS = 0x00010000;  // 1.0
  c.FileVersionLS = 0x00020003;  // .2.3
  c.Strings = {{"FileDescription", "Memory tool"},  {"FileVersion", "1.0.2.3"},
               {"InternalName", "tool"},           {"ProductDescription", "Tool suite"},
               {"LegalCopyright", "(C) somebody"}, {"ProductVersion", "1.0"}};
  return c;
}

// A block in the middle of other bytes, as in an executable; the padding is odd
// so the block does not start on a 4-byte boundary of the file.
Bytes InFile(const Bytes& block) {
  Bytes file(37, 0xCC);
  file.insert(file.end(), block.begin(), block.end());
  // Bytes after the block make the reader rely on the root's own length, since the end of the file
  // no longer marks the end of the block.
  file.insert(file.end(), 41, 0xEE);
  return file;
}

// Tests that need an unusual tree call the two steps themselves and edit the nodes in between.
Bytes BlockOf(const VersionInfoContent& c) { return EncodeVersionNode(VersionInfoTree(c)); }

// Writes the bytes to a file of its own and reads them through FileName.
class FileVersionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so different tests of this fixture can run at the same
    // time in separate processes without sharing files.
    dir_ = std::filesystem::temp_directory_path() /
           ("corvane-version-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const Bytes& bytes) {
    const auto path = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement, so the data is flushed
    // and the file closed before the path is handed out. An empty vector still creates an empty
    // file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  TFileVersion Read(const Bytes& bytes) {
    TFileVersion v;
    // The name is the same on each call, so a second Read in one test replaces the first file's
    // content.
    v.FileName = Write("file.bin", bytes);
    v.ReadInfo();
    return v;
  }

  std::filesystem::path dir_;
};

// State after Clear or a read that found nothing. Translation is not compared here; Describe
// includes it.
void ExpectCleared(const TFileVersion& v) {
  EXPECT_EQ(v.Major, 0);
  EXPECT_EQ(v.Minor, 0);
  EXPECT_EQ(v.Release, 0);
  EXPECT_EQ(v.Build, 0);
  EXPECT_FALSE(v.IsDebug);
  EXPECT_FALSE(v.IsPreRelease);
  for (const std::string* s : {&v.FileDescription, &v.FileVersionText, &v.InternalName, &v.ProductDescription,
                               &v.LegalCopyright, &v.ProductVersion})
    EXPECT_EQ(*s, "N/A");
}

// Stores the low byte first, as the block's words are laid out: 0x7FFF becomes FF 7F. The caller
// must make sure that both bytes lie inside the vector.
void PutWord(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Offset of the node with this key inside a block (its key starts 6 bytes in).
std::size_t NodeAt(const Bytes& block, const std::string& key) {
  // The key is searched as two-byte characters, low byte first, together with its two-byte
  // terminator, so a longer key that merely begins with it does not match. The first hit counts.
  // Relative to the result, the node's length is at +0 and its value length at +2.
  Bytes pattern;
  for (char c : key) pattern.insert(pattern.end(), {static_cast<std::uint8_t>(c), 0});
  pattern.insert(pattern.end(), {0, 0});
  const auto hit = std::search(block.begin(), block.end(), pattern.begin(), pattern.end());
  // Throwing makes a renamed or dropped key fail the test instead of letting the caller corrupt
  // some other place.
  if (hit == block.end()) throw std::runtime_error("no node " + key);
  return static_cast<std::size_t>(hit - block.begin()) - 6;
}

// Reads a block from an exactly sized heap copy, so a read past its end is caught by
// the address sanitizer.
TFileVersion ReadExact(const Bytes& block) {
  // The copy is freed on return, which also means that the result can't depend on the input buffer
  // staying alive: its text fields are strings of their own.
  const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[block.size()]);
  std::copy(block.begin(), block.end(), exact.get());
  TFileVersion v;
  v.ReadInfoFrom(std::span<const std::uint8_t>(exact.get(), block.size()));
  return v;
}

// Every field on one line, so that two reads compare whole and a difference shows.
std::string Describe(const TFileVersion& v) {
  std::ostringstream out;
  // std::hex stays in force once set, so the four numbers must go out before it; after it only
  // Translation is affected, as the rest is text.
  out << v.Major << "." << v.Minor << "." << v.Release << "." << v.Build << " debug " << v.IsDebug << " pre "
      << v.IsPreRelease << " translation " << std::hex << v.Translation << " [" << v.FileDescription << "] ["
      << v.FileVersionText << "] [" << v.InternalName << "] [" << v.ProductDescription << "] ["
      << v.LegalCopyright << "] [" << v.ProductVersion << "]";
  return out.str();
}

// Bytes this thread has read with read() and pread() so far.
std::uint64_t BytesReadByThisThread() {
  // The file holds pairs such as "rchar: 1234", which the loop takes one at a time. The count is
  // cumulative, so callers subtract two samples. Access through a memory mapping does not appear
  // in it.
  std::ifstream io("/proc/thread-self/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return 0;
}

}  // namespace

// Empty strings mean that nothing has been read yet, while "N/A" means that the object was cleared
// or a read found no value.
TEST(FileVersion, NewObjectIsZeroAndEmpty) {
  TFileVersion v;
  EXPECT_EQ(v.Major, 0);
  EXPECT_FALSE(v.IsPreRelease);
  EXPECT_EQ(v.FileVersionText, "");
  v.Clear();
  ExpectCleared(v);
}

TEST_F(FileVersionFiles, ReadsNumbersFlagsAndStrings) {
  const TFileVersion v = Read(InFile(BlockOf(FullContent())));
  EXPECT_EQ(v.Major, 1);
  EXPECT_EQ(v.Minor, 0);
  EXPECT_EQ(v.Release, 2);
  EXPECT_EQ(v.Build, 3);
  EXPECT_FALSE(v.IsDebug);
  EXPECT_FALSE(v.IsPreRelease);
  // The language is the high word and the code page the low one: 0x0409 and 0x04E4.
  EXPECT_EQ(v.Translation, 0x040904E4u);
  EXPECT_EQ(v.FileDescription, "Memory tool");
  EXPECT_EQ(v.FileVersionText, "1.0.2.3");
  EXPECT_EQ(v.InternalName, "tool");
  EXPECT_EQ(v.ProductDescription, "Tool suite");
  EXPECT_EQ(v.LegalCopyright, "(C) somebody");
  EXPECT_EQ(v.ProductVersion, "1.0");
}

TEST_F(FileVersionFiles, FlagsCountOnlyWhereTheMaskAllows) {
  struct Case {
    std::uint32_t mask, flags;
    bool debug, preRelease;
  };
  // A flag counts if its bit is set in both words; bit 0 is debug, bit 1 pre-release. Mask 0x01
  // with flags 0x03 leaves 0x01, so debug alone is reported, and mask 0x00 hides even a set debug
  // bit.
  const Case cases[] = {{0x3F, 0x02, false, true}, {0x00, 0x01, false, false}, {0x3F, 0x03, true, true},
                        {0x01, 0x03, true, false}};
  for (const Case& c : cases) {
    VersionInfoContent content = FullContent();
    content.FileFlagsMask = c.mask;
    content.FileFlags = c.flags;
    const TFileVersion v = Read(BlockOf(content));
    EXPECT_EQ(v.IsDebug, c.debug) << std::hex << c.mask << "/" << c.flags;
    EXPECT_EQ(v.IsPreRelease, c.preRelease) << std::hex << c.mask << "/" << c.flags;
  }
}

TEST_F(FileVersionFiles, StringsComeFromTheTableOfTheTranslation) {
  // A second table under another code page must not be read; the table key is the
  // translation in upper-case hexadecimal, language first.
  VersionInfoContent content = FullContent();
  content.Language = 0x0C0A;
  VersionNode tree = VersionInfoTree(content);
  VersionNode other{"0C0A04B0", {}, true, {}, {{"FileVersion", {}, true, "wrong table", {}}}};
  auto& tables = tree.Children[0].Children;
  // The other table goes in front and shares the language, so taking the first table or comparing
  // the language alone would return "wrong table". The right key here is "0C0A04E4".
  tables.insert(tables.begin(), other);
  const TFileVersion v = Read(EncodeVersionNode(tree));
  EXPECT_EQ(v.Translation, 0x0C0A04E4u);
  EXPECT_EQ(v.FileVersionText, "1.0.2.3");
}

TEST_F(FileVersionFiles, MissingStringKeepsNotAvailableAndLeavesTheOthers) {
  VersionInfoContent content = FullContent();
  std::erase_if(content.Strings, [](const auto& s) { return s.first == "ProductDescription"; });
  const TFileVersion v = Read(BlockOf(content));
  EXPECT_EQ(v.ProductDescription, "N/A");
  EXPECT_EQ(v.InternalName, "tool");
  EXPECT_EQ(v.LegalCopyright, "(C) somebody");
}

TEST_F(FileVersionFiles, FileWithoutBlockOrUnreadableGivesClearedValues) {
  // No block, an empty file and a missing file end alike: ReadInfo reports failure through the
  // cleared fields, and the test expects no exception.
  ExpectCleared(Read(Bytes(500, 0x41)));
  ExpectCleared(Read(Bytes()));
  TFileVersion missing;
  missing.FileName = (dir_ / "no-such-file").string();
  missing.ReadInfo();
  ExpectCleared(missing);
}

TEST_F(FileVersionFiles, SecondReadStartsAgainFromClear) {
  TFileVersion v;
  v.FileName = Write("full.bin", BlockOf(FullContent()));
  v.ReadInfo();
  ASSERT_EQ(v.FileVersionText, "1.0.2.3");

  VersionNode fixedOnly = VersionInfoTree(FullContent());
  // Without children there are neither strings nor a translation, so any text left after the
  // second read could only come from the first one. The same object must be used for both.
  fixedOnly.Children.clear();
  fixedOnly.Value = FixedFileInfo(VersionInfoContent{0x00050006, 0, 0, 0, 0x0409, 0x04E4, {}});
  v.FileName = Write("fixed-only.bin", EncodeVersionNode(fixedOnly));
  v.ReadInfo();
  EXPECT_EQ(v.Major, 5);
  EXPECT_EQ(v.Minor, 6);
  EXPECT_EQ(v.Release, 0);
  EXPECT_EQ(v.FileVersionText, "N/A");
  EXPECT_EQ(v.FileDescription, "N/A");
}

TEST_F(FileVersionFiles, ReadsAHandLaidBlock) {
  // "VS_VERSION_INFO" with fixed information only: 6-byte header, the key and its
  // terminator (32 bytes), 2 bytes of padding, the 52-byte value.
  Bytes block = {92, 0, 52, 0, 0, 0};
  for (char c : std::string("VS_VERSION_INFO")) block.insert(block.end(), {static_cast<std::uint8_t>(c), 0});
  block.insert(block.end(), {0, 0, 0, 0});
  // The third and fourth words carry the version: 0x00030007 gives 3.7 and 0x00090001 gives 9.1.
  // The seventh is the flag mask and the eighth the flags, here with the pre-release bit set and
  // allowed.
  const std::uint32_t fixed[13] = {0xFEEF04BD, 0x00010000, 0x00030007, 0x00090001, 0, 0, 0x3F, 0x02, 0, 0, 0, 0, 0};
  for (std::uint32_t d : fixed)
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<std::uint8_t>(d >> (8 * i)));
  ASSERT_EQ(block.size(), 92u);
  const TFileVersion v = Read(InFile(block));
  EXPECT_EQ(v.Major, 3);
  EXPECT_EQ(v.Minor, 7);
  EXPECT_EQ(v.Release, 9);
  EXPECT_EQ(v.Build, 1);
  EXPECT_TRUE(v.IsPreRelease);
  EXPECT_EQ(v.FileVersionText, "N/A");
}

TEST_F(FileVersionFiles, EveryTruncationGivesClearedValues) {
  const Bytes block = BlockOf(FullContent());
  for (std::size_t size = 0; size < block.size(); ++size) {
    TFileVersion v;
    // The root still states the full length, so each shorter prefix contradicts it and must be
    // refused whole, even when the numbers themselves are still present.
    v.ReadInfoFrom(std::span(block).first(size));
    ASSERT_EQ(v.Major, 0) << size;
    ASSERT_EQ(v.FileVersionText, "N/A") << size;
  }
}

TEST_F(FileVersionFiles, LyingLengthsAreRefusedWithoutReadingOutside) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> corrupt;
    std::function<void(const TFileVersion&)> check;
  };
  const Case cases[] = {
      {"root longer than the data", [](Bytes& b) { PutWord(b, 0, static_cast<std::uint16_t>(b.size() + 4)); },
       [](const TFileVersion& v) { ExpectCleared(v); }},
      {"root shorter than its header", [](Bytes& b) { PutWord(b, 0, 4); },
       [](const TFileVersion& v) { ExpectCleared(v); }},
      // The children then seem to start inside the fixed information, where no node is.
      {"fixed information cut short", [](Bytes& b) { PutWord(b, 2, 40); },
       [](const TFileVersion& v) { ExpectCleared(v); }},
      {"fixed information longer than the root",
       [](Bytes& b) { PutWord(b, 2, 0xFFFF); }, [](const TFileVersion& v) { ExpectCleared(v); }},
      {"wrong signature", [](Bytes& b) { b[40] ^= 0xFF; },
       [](const TFileVersion& v) {
         // The signature starts at offset 40, after header, key and padding. A wrong one discards
         // the numbers only; the strings hang on child nodes and are still read.
         EXPECT_EQ(v.Major, 0);
         EXPECT_FALSE(v.IsDebug);
         EXPECT_EQ(v.InternalName, "tool");
       }},
      {"string value longer than its node",
       [](Bytes& b) { PutWord(b, NodeAt(b, "InternalName") + 2, 0x7FFF); },
       [](const TFileVersion& v) {
         // Only the value length at +2 is false. The node's own length is intact, so the reader
         // can still step to the next entry.
         EXPECT_EQ(v.InternalName, "N/A");
         EXPECT_EQ(v.FileVersionText, "1.0.2.3");
         EXPECT_EQ(v.LegalCopyright, "(C) somebody");
       }},
      {"string node longer than its table",
       [](Bytes& b) { PutWord(b, NodeAt(b, "ProductVersion"), 0x7FFF); },
       [](const TFileVersion& v) {
         // Here the node's own length is false, so there is no way to step past it. As the last
         // entry it takes no others with it, and those before it have already been read.
         EXPECT_EQ(v.ProductVersion, "N/A");
         EXPECT_EQ(v.LegalCopyright, "(C) somebody");
       }},
      {"child of length zero", [](Bytes& b) { PutWord(b, NodeAt(b, "FileDescription"), 0); },
       [](const TFileVersion& v) {
         // A length of zero would never advance the walk, so it has to end there. FileDescription
         // is the first entry, which is why FileVersion behind it is lost too.
         EXPECT_EQ(v.Major, 1);
         EXPECT_EQ(v.FileVersionText, "N/A");
       }},
      {"translation too short", [](Bytes& b) { PutWord(b, NodeAt(b, "Translation") + 2, 2); },
       [](const TFileVersion& v) {
         // The value needs four bytes, two for the language and two for the code page. Without
         // them no table key can be formed, so the strings are lost while the root's numbers
         // remain.
         EXPECT_EQ(v.Major, 1);
         EXPECT_EQ(v.FileVersionText, "N/A");
       }},
      {"key without terminator",
       [](Bytes& b) {
         const std::size_t at = NodeAt(b, "VarFileInfo");
         // Header of 6 bytes plus 11 letters of 2 bytes each: the node ends at 28, leaving no room
         // for the terminator.
         PutWord(b, at, 6 + 22);  // ends right after the key's letters
       },
       [](const TFileVersion& v) {
         EXPECT_EQ(v.Major, 1);
         EXPECT_EQ(v.FileVersionText, "N/A");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its block in place, so it needs a fresh one.
    Bytes block = BlockOf(FullContent());
    c.corrupt(block);
    c.check(ReadExact(block));
  }
}

// A broken string entry whose own length still keeps it inside its table is stepped
// over: the entries after it are read as usual.
TEST_F(FileVersionFiles, BrokenEntryIsSkippedAndTheNextOnesAreRead) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> corrupt;
  };
  const auto valueTooLong = [](Bytes& b, const char* key) { PutWord(b, NodeAt(b, key) + 2, 0x7FFF); };
  const Case cases[] = {
      {"value longer than its entry", [&](Bytes& b) { valueTooLong(b, "FileDescription"); }},
      {"key without terminator",
       [](Bytes& b) {
         // The key runs on over its padding into the value, which then has no room.
         const std::size_t terminator = NodeAt(b, "FileDescription") + 6 + 2 * 15;
         PutWord(b, terminator, 'x');
         PutWord(b, terminator + 2, 'y');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes block = BlockOf(FullContent());
    c.corrupt(block);
    const TFileVersion v = ReadExact(block);
    EXPECT_EQ(v.Major, 1);
    EXPECT_EQ(v.FileDescription, "N/A");
    EXPECT_EQ(v.FileVersionText, "1.0.2.3");
    EXPECT_EQ(v.InternalName, "tool");
    EXPECT_EQ(v.ProductDescription, "Tool suite");
    EXPECT_EQ(v.LegalCopyright, "(C) somebody");
    EXPECT_EQ(v.ProductVersion, "1.0");
  }

  // Two broken entries, each followed by good ones.
  Bytes block = BlockOf(FullContent());
  // The broken entries are the first and the third, so the walk must recover twice, with a good
  // entry between them.
  valueTooLong(block, "FileDescription");
  valueTooLong(block, "InternalName");
  const TFileVersion v = ReadExact(block);
  EXPECT_EQ(v.FileDescription, "N/A");
  EXPECT_EQ(v.FileVersionText, "1.0.2.3");
  EXPECT_EQ(v.InternalName, "N/A");
  EXPECT_EQ(v.ProductDescription, "Tool suite");
  EXPECT_EQ(v.ProductVersion, "1.0");
}

TEST(FileVersion, ReadsTheBlockBuiltIntoTheProgram) {
  TFileVersion v;
  v.FileName = CORVANE_BINARY;
  v.ReadInfo();
  const std::string version = CORVANE_VERSION;
  EXPECT_EQ(v.FileVersionText, version);
  EXPECT_EQ(v.ProductVersion, version);
  // Takes the text before the second dot: "1.2.3" gives "1.2". With a single dot the inner search
  // finds nothing and the whole string is compared.
  EXPECT_EQ(std::to_string(v.Major) + "." + std::to_string(v.Minor), version.substr(0, version.find('.', version.find('.') + 1)));
  EXPECT_EQ(v.IsPreRelease, CORVANE_PRERELEASE_BUILD != 0);
  EXPECT_EQ(v.Translation, 0x040904E4u);
  EXPECT_EQ(v.InternalName, "corvane");
}

TEST(FileVersion, TheProgramsSectionGivesWhatTheWholeFileScanGives) {
  // The section must really be there and hold the block, or the comparison says nothing.
  {
    const int fd = ::open(CORVANE_BINARY, O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const auto section = ReadElfSection(fd, kVersionBlockSection);
    ::close(fd);
    // Checked after the descriptor is closed, because a failed ASSERT leaves the test at once.
    ASSERT_TRUE(section.has_value());
    ASSERT_TRUE(FindVersionBlock(*section).has_value());
  }
  const std::string whole = ReadFileBytes(CORVANE_BINARY);
  TFileVersion scanned;
  scanned.ReadInfoFrom(std::span(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()));
  // Guards the comparison below, which would also hold if both reads had failed and given cleared
  // values.
  ASSERT_NE(scanned.FileVersionText, "N/A");

  // Sampled after the whole file was loaded, so that load is not charged to ReadInfo.
  const std::uint64_t before = BytesReadByThisThread();
  TFileVersion v;
  v.FileName = CORVANE_BINARY;
  v.ReadInfo();
  const std::uint64_t read = BytesReadByThisThread() - before;
  EXPECT_EQ(Describe(v), Describe(scanned));
  // Headers, the section table, the names and the block: a few KiB of a file of megabytes.
  EXPECT_LT(read, whole.size() / 16) << "of " << whole.size();
}

TEST_F(FileVersionFiles, DamagedElfFileFallsBackToTheWholeFileScan) {
  const Bytes block = BlockOf(FullContent());
  // The expected text comes from the bare block, without any ELF file around it. The same block
  // goes into the big-endian images too, as its words stay low byte first whatever the header
  // says.
  const std::string full = Describe(ReadExact(block));
  TFileVersion cleared;
  cleared.Clear();
  for (const bool wide : {true, false}) {
    for (const bool bigEndian : {false, true}) {
      {
        SCOPED_TRACE("undamaged");
        EXPECT_EQ(Describe(Read(ElfImage(wide, bigEndian, kVersionBlockSection, block, {1, 2}).bytes)), full);
      }
      // A section that holds no block: the block elsewhere in the file is still found.
      {
        SCOPED_TRACE("block outside the section");
        const Bytes noBlock(64, 0x5A);
        EXPECT_EQ(Describe(Read(ElfImage(wide, bigEndian, kVersionBlockSection, noBlock, block).bytes)), full);
      }
      for (const ElfDamage& damage : ElfDamages()) {
        SCOPED_TRACE(std::string(wide ? "64-bit " : "32-bit ") + (bigEndian ? "big-endian: " : "little-endian: ") +
                     damage.what);
        // Built anew for each damage, which changes the image itself.
        ElfImage image(wide, bigEndian, kVersionBlockSection, block, {1, 2});
        damage.apply(image);
        // If the damage leaves the block's bytes in the file, the scan must recover every field;
        // if it destroys them, cleared values are the right answer.
        EXPECT_EQ(Describe(Read(image.bytes)), damage.keepsPayload ? full : Describe(cleared));
      }
    }
  }
}

TEST_F(FileVersionFiles, WhatIsNotARegularFileGivesClearedValuesWithoutWaiting) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
  };
  // A FIFO without a writer would wait for ever in open(); /dev/zero never ends.
  const Case cases[] = {{"FIFO", (dir_ / "fifo").string()}, {"folder", dir_.string()}, {"device", "/dev/zero"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs in a child because a read that waits can't be interrupted from the test itself. After
    // ten seconds SIGALRM ends the child, so a hang becomes a failed case and not a stuck test
    // run.
    const int result = RunInChild([&] {
      ::alarm(10);
      TFileVersion v;
      v.FileName = c.path;
      v.ReadInfo();
      return v.FileVersionText == "N/A" && v.Major == 0 ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
  }
}
