/*
 * Checks how the engine turns raw memory counters into percentages, unit-scaled figures and
 * whole-megabyte figures. Each snapshot test puts counters into the fake world, calls ReadStatus
 * and reads the results from the engine's public fields. The unit must be chosen with SetUnits
 * before ReadStatus, because scaled figures change only when a snapshot is taken. A separate test
 * looks at a newly built engine on which neither call has been made.
 */
#include <gtest/gtest.h>

#include "engine/CorvaneU.h"
#include "support/Fakes.h"

namespace {

struct PctCase {
  std::uint64_t avail, total;
  int expected;
};

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<TCorvane>(world.Services());
    engine->SetUnits(true);
  }
  // Declared before the engine so that it is destroyed after it; the engine is built on this
  // world's services.
  FakeEngineWorld world;
  std::unique_ptr<TCorvane> engine;
};

TEST_F(SnapshotTest, PercentagesRoundHalfToEven) {
  const PctCase cases[] = {
      {1 * 128 * MiB, 8 * 128 * MiB, 12},   // 12.5
      {3 * 128 * MiB, 8 * 128 * MiB, 38},   // 37.5
      {101 * MiB, 200 * MiB, 50},           // 50.5
      {0, 200 * MiB, 0},
      {200 * MiB, 200 * MiB, 100},
  };
  for (const auto& c : cases) {
    // Readings run total before available, the reverse of PctCase. RAM and swap get the same pair,
    // so the combined ratio is unchanged and all three percentages must agree.
    world.memory.readings = {{c.total, c.avail, c.total, c.avail}};
    engine->ReadStatus(false);
    EXPECT_EQ(engine->FreePhysPct, c.expected) << c.avail << "/" << c.total;
    EXPECT_EQ(engine->FreePagePct, c.expected) << c.avail << "/" << c.total;
    EXPECT_EQ(engine->FreeAllPct, c.expected) << c.avail << "/" << c.total;
  }
}

TEST_F(SnapshotTest, NoPageFile) {
  world.memory.readings = {{256 * MiB, 64 * MiB, 0, 0}};
  engine->ReadStatus(false);
  // A total of zero has no ratio; the percentage is defined as 0.
  EXPECT_EQ(engine->FreePagePct, 0);
  EXPECT_EQ(engine->TotalPageU, 0u);
  EXPECT_EQ(engine->AvailPageU, 0u);
  EXPECT_EQ(engine->TotalAll, engine->TotalPhys);
  EXPECT_EQ(engine->FreeAllPct, 25);
}

TEST_F(SnapshotTest, UnitsDivideWithoutRemainderAndMibFieldsIgnoreThem) {
  const MemoryCounters c{255 * MiB + 1023, 34 * MiB + 512 * 1024, 100 * MiB + 5, 7 * MiB};
  world.memory.readings = {c};
  engine->ReadStatus(false);
  EXPECT_EQ(engine->TotalPhysU, c.TotalPhys / 1024);
  EXPECT_EQ(engine->AvailPhysU, 34u * 1024 + 512);
  // The sum is divided, not each part: the leftover 1023 and 5 bytes together make one more Kb,
  // 363521 instead of 363520.
  EXPECT_EQ(engine->TotalAllU, (c.TotalPhys + c.TotalPage) / 1024);
  EXPECT_EQ(engine->TotalPhysMb, 255u);
  EXPECT_EQ(engine->AvailPhysMb, 34u);

  engine->SetUnits(false);
  engine->ReadStatus(false);
  EXPECT_EQ(engine->TotalPhysU, 255u);
  EXPECT_EQ(engine->AvailPhysU, 34u);
  EXPECT_EQ(engine->TotalPageU, 100u);
  // 34.5 + 7 = 41.5 MiB, cut to 41.
  EXPECT_EQ(engine->AvailAllU, 41u);
  EXPECT_EQ(engine->TotalPhysMb, 255u);
  EXPECT_EQ(engine->AvailPhysMb, 34u);
}

TEST_F(SnapshotTest, SetUnitsAloneKeepsTheUnitValues) {
  world.memory.readings = {{64 * MiB, 32 * MiB, 0, 0}};
  engine->ReadStatus(false);
  engine->SetUnits(false);
  EXPECT_EQ(engine->UnitText, " Mb ");
  EXPECT_EQ(engine->Divisor, 1048576u);
  EXPECT_FALSE(engine->Kilobytes);
  EXPECT_EQ(engine->TotalPhysU, 64u * 1024);  // still in Kb until the next snapshot
  engine->SetUnits(true);
  EXPECT_EQ(engine->UnitText, " Kb ");
  EXPECT_EQ(engine->Divisor, 1024u);
  EXPECT_TRUE(engine->Kilobytes);
}

TEST(EngineLifetime, OwnsTheOneBalloonAndStartsAsDocumented) {
  FakeEngineWorld world;
  world.memory.readings = {{MiB, MiB, 0, 0}};
  {
    TCorvane engine(world.Services());
    EXPECT_EQ(engine.Balloon().Buffer.get(), world.buffer);
    EXPECT_FALSE(engine.Balloon().Busy);
    EXPECT_TRUE(engine.ShowPhys);
    EXPECT_TRUE(engine.ShowPage);
    EXPECT_FALSE(engine.HistoryOn);
    EXPECT_FALSE(engine.HistoryAttached);
    EXPECT_EQ(engine.Divisor, 0u);
    EXPECT_EQ(engine.UnitText, "");
  }
}

// Machines today hold more than 4 GiB: the snapshot must not wrap.
TEST_F(SnapshotTest, FiguresAboveFourGibibytes) {
  const std::uint64_t GiB = 1024 * MiB;
  // In 32 bits, byte counts of 24 GiB and 8 GiB would both wrap to 0.
  world.memory.readings = {{24 * GiB, 18 * GiB, 8 * GiB, 8 * GiB}};
  engine->ReadStatus(false);
  EXPECT_EQ(engine->TotalPhysMb, 24u * 1024);
  EXPECT_EQ(engine->AvailPhysMb, 18u * 1024);
  EXPECT_EQ(engine->TotalAllU, 32ull * 1024 * 1024);
  EXPECT_EQ(engine->FreePhysPct, 75);
  EXPECT_EQ(engine->FreeAllPct, 81);  // 26/32 = 81.25
}

}  // namespace
