#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/CorvaneU.h"
#include "platform/ProfileFile.h"
#include "platform/WholeNumber.h"
#include "support/Fakes.h"
#include "support/LockHolder.h"
#include "support/TempFiles.h"

namespace {

// An engine on 128 MiB of RAM whose Windows directory is a fresh folder.
class VCacheTest : public ::testing::Test {
 protected:
  VCacheTest() {
    world.windowsFolder = dir.Path();
    world.memory.readings = {MemoryCounters{134217728, 64 * MiB, 0, 0}};
    engine = std::make_unique<TCorvane>(world.Services());
    engine->SetUnits(true);
  }
  std::string SystemIni() const { return dir.File("system.ini"); }

  TempDir dir;
  FakeEngineWorld world;
  std::unique_ptr<TCorvane> engine;
};

TEST_F(VCacheTest, ReadsTheThreeKeys) {
  struct Case {
    std::optional<std::string> file;  // nothing: no system.ini at all
    std::uint32_t min, max;
    std::uint16_t chunk;
  };
  const Case cases[] = {
      {std::nullopt, 0, 0, 0},
      {"[boot]\r\nshell=Explorer.exe\r\n", 0, 0, 0},
      {"[vcache]\r\n", 0, 0, 0},
      {"[vcache]\r\nminfilecache=2048\r\nmaxfilecache=8192\r\nchunksize=512\r\n", 2048, 8192, 512},
      {"[VCache]\nMinFileCache = $200\nMAXFILECACHE=  x10\n", 512, 16, 0},
      {"[vcache]\nminfilecache=-1\nchunksize=70000\n", 4294967295u, 0, 4464},
      {"[vcache]\nmaxfilecache=2147483647\nchunksize=-1\n", 0, 2147483647u, 65535},
      {"[boot]\nminfilecache=1\n[vcache]\nmaxfilecache=2\n[other]\nchunksize=3\n", 0, 2, 0},
      // Quotes around a value and a DOS end-of-file mark behind it are no part of it.
      {"[vcache]\r\nminfilecache=\"2048\"\r\nmaxfilecache='$1000'\r\nchunksize=\"512\"\r\n", 2048, 4096,
       512},
      {"[vcache]\r\nminfilecache=2048\r\nchunksize=512\x1A", 2048, 0, 512},
      {"[vcache]\r\nchunksize=\" 512\"\r\n\x1A", 0, 0, 512},
      // Only the first 2047 characters of a value are seen: a last digit or a bad
      // character beyond them does not count.
      {"[vcache]\nminfilecache=" + std::string(2045, '0') + "512\nmaxfilecache=" + std::string(2047, '0') +
           "x\nchunksize=" + std::string(2046, '0') + "8\n",
       51, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.value_or("(no file)"));
    std::filesystem::remove(SystemIni());
    if (c.file) WriteFileBytes(SystemIni(), *c.file);
    engine->ReadVCache();
    EXPECT_EQ(engine->MinFileCache, c.min);
    EXPECT_EQ(engine->MaxFileCache, c.max);
    EXPECT_EQ(engine->ChunkSize, c.chunk);
    EXPECT_EQ(engine->MaxCacheKb, 65536u);  // half of 134217728 bytes, in KB
  }
}

// A write takes its turn after another writer of this user, whose lock is in the
// folder the world hands in, and keeps what that writer wrote.
TEST_F(VCacheTest, WriteWaitsForThisUsersOtherWriter) {
  TempDir locks;
  world.profileLockFolder = locks.Path();
  WriteFileBytes(SystemIni(), "[boot]\nshell=x\n");
  LockHolder holder(SystemIni(), locks.Path(), {"boot", "other", "kept"}, std::chrono::milliseconds(300));
  ASSERT_TRUE(holder.Holding());
  engine->WriteVCache(512, 0, 0);
  EXPECT_EQ(ReadFileBytes(SystemIni()), "[boot]\nshell=x\nother=kept\n\n[vcache]\nminfilecache=512\n");
  EXPECT_EQ(holder.Finish(), 0);
}

TEST_F(VCacheTest, MaxCacheKbFollowsTheFreshSnapshot) {
  world.memory.readings = {MemoryCounters{24ull << 30, 0, 0, 0}};
  engine->ReadVCache();
  EXPECT_EQ(engine->TotalPhys, 24ull << 30);
  EXPECT_EQ(engine->MaxCacheKb, 12582912u);
}

TEST_F(VCacheTest, BadValueStopsTheReadAtItsKey) {
  struct Case {
    std::string file, rejected;
    std::uint32_t min, max;
    std::uint16_t chunk;  // the fields after the read; 7, 7, 7 were there before
  };
  const Case cases[] = {
      {"[vcache]\nminfilecache=1a2\nmaxfilecache=3\nchunksize=4\n", "1a2", 7, 7, 7},
      {"[vcache]\nminfilecache=1\nmaxfilecache=\nchunksize=4\n", "", 1, 7, 7},
      {"[vcache]\nminfilecache=1\nmaxfilecache=2\nchunksize=2147483648\n", "2147483648", 1, 2, 7},
      {"[vcache]\nminfilecache=1\nmaxfilecache=2\nchunksize=$1FFFFFFFF\n", "$1FFFFFFFF", 1, 2, 7},
      // A lone quote is part of the value.
      {"[vcache]\nminfilecache=\"1\nmaxfilecache=2\nchunksize=4\n", "\"1", 7, 7, 7},
      // 50 MB of digits: the message quotes the first 64 characters only.
      {"[vcache]\nminfilecache=1\nmaxfilecache=" + std::string(50u << 20, '9') + "\nchunksize=4\n",
       std::string(64, '9') + "...", 1, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 80));
    WriteFileBytes(SystemIni(), c.file);
    engine->MinFileCache = engine->MaxFileCache = engine->ChunkSize = 7;
    engine->MaxCacheKb = 0;
    try {
      engine->ReadVCache();
      ADD_FAILURE() << "no failure";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + c.rejected + "' is not a valid integer value");
    }
    EXPECT_EQ(engine->MaxCacheKb, 65536u);
    EXPECT_EQ(engine->MinFileCache, c.min);
    EXPECT_EQ(engine->MaxFileCache, c.max);
    EXPECT_EQ(engine->ChunkSize, c.chunk);
  }
}

TEST_F(VCacheTest, WritesReplaceTheSection) {
  struct Case {
    std::string before;
    std::uint32_t min, max, chunk;
    std::string after;
  };
  const std::string boot = "[boot]\r\nshell=Explorer.exe\r\n\r\n";
  const Case cases[] = {
      // Small values are raised; a 0 is no key at all.
      {boot + "[vcache]\r\nminfilecache=1024\r\nmaxfilecache=4096\r\n", 100, 0, 4,
       boot + "[vcache]\r\nminfilecache=128\r\nchunksize=8\r\n"},
      {"", 127, 128, 7, "[vcache]\nminfilecache=128\nmaxfilecache=128\nchunksize=8\n"},
      // No order between the sizes is enforced, and large values stay as they are.
      {"", 4096, 2048, 0, "[vcache]\nminfilecache=4096\nmaxfilecache=2048\n"},
      {"", 4294967295u, 0, 70000, "[vcache]\nminfilecache=4294967295\nchunksize=70000\n"},
      // All zero erases the section.
      {boot + "[vcache]\r\nminfilecache=1024\r\n\r\n[386Enh]\r\nx=1\r\n", 0, 0, 0,
       boot + "[386Enh]\r\nx=1\r\n"},
      // Every other key of the section goes too, wherever the section was.
      {"[VCACHE]\nForeign=1\nchunksize=512\n\n[boot]\na=b\n", 2048, 0, 0,
       "[boot]\na=b\n\n[vcache]\nminfilecache=2048\n"},
      // A header without keys is kept and written under.
      {"[vcache]\n\n[boot]\na=b\n", 0, 0, 512, "[vcache]\nchunksize=512\n\n[boot]\na=b\n"},
      {"[vcache]\n", 0, 0, 0, "[vcache]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " <- " + std::to_string(c.min) + "," + std::to_string(c.max) + "," +
                 std::to_string(c.chunk));
    std::filesystem::remove(SystemIni());
    if (!c.before.empty()) WriteFileBytes(SystemIni(), c.before);
    engine->MinFileCache = 11;
    engine->WriteVCache(c.min, c.max, c.chunk);
    EXPECT_EQ(ReadFileBytes(SystemIni()), c.after);
    EXPECT_EQ(engine->MinFileCache, 11u);  // the fields keep what was read at start
  }
}

TEST_F(VCacheTest, WhatIsWrittenReadsBack) {
  engine->WriteVCache(1000, 3000, 64);
  engine->ReadVCache();
  EXPECT_EQ(engine->MinFileCache, 1000u);
  EXPECT_EQ(engine->MaxFileCache, 3000u);
  EXPECT_EQ(engine->ChunkSize, 64);
}

// As "nobody", since root would be let through a read-only file.
TEST_F(VCacheTest, RefusedFirstWriteChangesNothing) {
  const std::string before = "[vcache]\r\nminfilecache=1024\r\nchunksize=512\r\n";
  WriteFileBytes(SystemIni(), before);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  ASSERT_EQ(::chmod(SystemIni().c_str(), 0444), 0);
  const int result = RunInChild(
      [&] {
        try {
          engine->WriteVCache(2048, 4096, 0);
        } catch (const EProfileWriteError& e) {
          return std::string(e.what()) == "Unable to write to system.ini" ? 0 : 1;
        }
        return 2;
      },
      true);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFileBytes(SystemIni()), before);
}

// Without a section to erase, the first write is the first key.
TEST_F(VCacheTest, RefusedWriteOfANewFileLeavesNoFile) {
  const std::string windirPath = dir.File("missing");
  world.windowsFolder = windirPath;
  try {
    engine->WriteVCache(2048, 0, 0);
    ADD_FAILURE() << "no failure";
  } catch (const EProfileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to system.ini");
  }
  EXPECT_FALSE(std::filesystem::exists(windirPath));
}

}  // namespace
