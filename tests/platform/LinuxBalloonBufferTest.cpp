#include <gtest/gtest.h>

#include "platform/linux/LinuxBalloonBuffer.h"
#include "support/Fakes.h"
#include "support/TempFiles.h"

namespace {

// Plenty of room, so only the rule under test can refuse a growth.
const MemoryCounters kRoomy{8192 * MiB, 8192 * MiB, 0, 0};

class LinuxBalloonBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(oomFile_, "-3\n");
    memory.readings = {kRoomy};
  }
  std::string OomScore() { return ReadFileBytes(oomFile_); }

  ScriptedMemorySource memory;
  TempDir dir_;
  const std::string oomFile_ = dir_.File("oom_score_adj");
};

TEST_F(LinuxBalloonBufferTest, GrowsWithZerosWithoutMovingAndReleasesAtOnce) {
  LinuxBalloonBuffer buffer(memory, oomFile_);
  buffer.Reserve(64 * MiB);
  buffer.Resize(4 * MiB);
  const unsigned char* first = buffer.Data();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % (2 * MiB), 0u);  // huge-page aligned
  buffer.Resize(40 * MiB);
  EXPECT_EQ(buffer.Data(), first);  // within the reservation nothing moves
  EXPECT_EQ(buffer.Size(), 40 * MiB);
  for (std::uint64_t at : {std::uint64_t{0}, 4 * MiB, 40 * MiB - 1}) EXPECT_EQ(buffer.Data()[at], 0) << at;
  buffer.Release();
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.Data(), nullptr);
}

TEST_F(LinuxBalloonBufferTest, GrowingPastTheReservationKeepsTheBytes) {
  LinuxBalloonBuffer buffer(memory, oomFile_);
  buffer.Reserve(2 * MiB);
  buffer.Resize(2 * MiB);
  // Mark the old bytes: a growth that copied or lost them would show here.
  const_cast<unsigned char*>(buffer.Data())[12345] = 0xAB;
  buffer.Resize(20 * MiB);
  EXPECT_EQ(buffer.Data()[12345], 0xAB);
  EXPECT_EQ(buffer.Data()[20 * MiB - 1], 0);
  EXPECT_GE(buffer.Capacity(), 20 * MiB);
}

TEST_F(LinuxBalloonBufferTest, RefusesAGrowthThatWouldEatTheSafetyReserve) {
  LinuxBalloonBuffer buffer(memory, oomFile_);
  buffer.Reserve(64 * MiB);
  const struct {
    MemoryCounters now;
    std::uint64_t growTo;
    bool allowed;
  } cases[] = {
      {{512 * MiB, kBalloonSafetyReserve + 8 * MiB, 0, 0}, 8 * MiB, true},   // leaves exactly the reserve
      {{512 * MiB, kBalloonSafetyReserve + 8 * MiB, 0, 0}, 9 * MiB, false},  // one MiB short
      {{512 * MiB, 4 * MiB, 0, 0}, 8 * MiB, false},                          // more than is there
      {{512 * MiB, 0, 1024 * MiB, kBalloonSafetyReserve + 8 * MiB}, 8 * MiB, true},  // free swap counts
  };
  for (const auto& c : cases) {
    memory.readings = {c.now};
    buffer.Release();
    if (c.allowed) {
      EXPECT_NO_THROW(buffer.Resize(c.growTo)) << c.growTo;
      EXPECT_EQ(buffer.Size(), c.growTo);
    } else {
      EXPECT_THROW(buffer.Resize(c.growTo), BalloonGrowthError) << c.growTo;
      EXPECT_EQ(buffer.Size(), 0u);  // a refused growth leaves the buffer as it was
    }
  }
}

// Swap the figures show but the memory may not be pushed to (a cgroup that may not
// swap): the growth is judged by the headroom, not by the figures.
class SwapItMayNotUse : public ScriptedMemorySource {
 public:
  std::uint64_t ReadHeadroom() override { return Read().AvailPhys; }
};

TEST_F(LinuxBalloonBufferTest, JudgesAGrowthByTheHeadroomNotTheFigures) {
  const MemoryCounters now{512 * MiB, kBalloonSafetyReserve + 8 * MiB, 1024 * MiB, 1024 * MiB};
  SwapItMayNotUse noSwap;
  noSwap.readings = {now};
  LinuxBalloonBuffer refused(noSwap, oomFile_);
  EXPECT_THROW(refused.Resize(16 * MiB), SafetyReserveError);
  EXPECT_EQ(refused.Size(), 0u);
  EXPECT_NO_THROW(refused.Resize(8 * MiB));

  memory.readings = {now};
  LinuxBalloonBuffer allowed(memory, oomFile_);
  EXPECT_NO_THROW(allowed.Resize(16 * MiB));
}

TEST_F(LinuxBalloonBufferTest, OffersItselfToTheOomKillerOnlyWhileHoldingMemory) {
  LinuxBalloonBuffer buffer(memory, oomFile_);
  buffer.Reserve(8 * MiB);
  EXPECT_EQ(OomScore(), "-3\n");
  buffer.Resize(2 * MiB);
  EXPECT_EQ(OomScore(), "1000\n");
  buffer.Resize(4 * MiB);
  EXPECT_EQ(OomScore(), "1000\n");
  buffer.Release();
  EXPECT_EQ(OomScore(), "-3\n");
}

TEST_F(LinuxBalloonBufferTest, DestructionGivesEverythingBack) {
  {
    LinuxBalloonBuffer buffer(memory, oomFile_);
    buffer.Resize(2 * MiB);
  }
  EXPECT_EQ(OomScore(), "-3\n");
}

}  // namespace
