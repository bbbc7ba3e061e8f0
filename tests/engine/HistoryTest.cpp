#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CorvaneU.h"
#include "platform/RasterCanvas.h"
#include "support/Fakes.h"
#include "support/RecordingCanvas.h"

namespace {

// Counters that give exactly phys % of free RAM and page % of free swap.
MemoryCounters Percentages(int phys, int page) {
  return MemoryCounters{100 * MiB, static_cast<std::uint64_t>(phys) * MiB, 100 * MiB,
                        static_cast<std::uint64_t>(page) * MiB};
}

// An engine whose history is bound to image and switched on, as the main window does it.
class HistoryTest : public ::testing::Test {
 protected:
  void Attach(IImage& image) {
    engine.reset();  // one engine at a time: it owns the global balloon
    world.memory.readings = {Percentages(50, 50)};
    engine = std::make_unique<TCorvane>(world.Services());
    engine->SetUnits(true);
    engine->ReadStatus(false);
    engine->AttachHistory(image);
    engine->HistoryOn = true;
    engine->PhysLegend = &physLegend;
    engine->PageLegend = &pageLegend;
  }
  void Step(int phys, int page) {
    world.memory.readings = {Percentages(phys, page)};
    engine->ReadStatus(true);
  }

  FakeEngineWorld world;
  std::unique_ptr<TCorvane> engine;
  RecordingLabel physLegend, pageLegend;
};

std::vector<std::string> Tail(const std::vector<std::string>& calls, std::size_t n) {
  return {calls.end() - static_cast<std::ptrdiff_t>(std::min(n, calls.size())), calls.end()};
}

const std::vector<std::string> kMarkers70 = {"Pen $808080",  "Style dot",     "MoveTo 0,10",
                                             "LineTo 250,10", "MoveTo 0,60",   "LineTo 250,60",
                                             "Style solid"};

TEST_F(HistoryTest, AttachGivesOneZeroSamplePerColumn) {
  RecordingImage image(250, 70);
  Attach(image);
  EXPECT_EQ(engine->HistoryLen, 250);
  EXPECT_TRUE(engine->HistoryAttached);
  EXPECT_EQ(engine->HistoryImage, &image);
  ASSERT_EQ(engine->Samples.size(), 250u);
  EXPECT_TRUE(std::all_of(engine->Samples.begin(), engine->Samples.end(), [](const THistSample& s) {
    return s.FreePhysPct == 0 && s.FreePagePct == 0;
  }));
}

// 37 % and 39 % on the 250 x 70 image lie at y 42 and 40 (18.5 and 19.5 both go to even).
TEST_F(HistoryTest, WorkedExampleOfTheMainWindowImage) {
  RecordingImage image(250, 70);
  Attach(image);
  Step(37, 0);
  Step(39, 0);
  EXPECT_EQ(engine->Samples.size(), 250u);
  EXPECT_EQ(engine->Samples[248].FreePhysPct, 37);
  EXPECT_EQ(engine->Samples[249].FreePhysPct, 39);
  // The last call is the draw of the newest column pair: RAM 42 -> 40 is two pixels, a
  // line; swap 0 -> 0 is flat, a pixel.
  EXPECT_EQ(Tail(image.canvas.calls, 5),
            (std::vector<std::string>{"Pixel 248,60 $FF0000", "Pen $00FFFF", "MoveTo 248,42",
                                      "LineTo 249,40", "Pixel 249,60 $FF0000"}));
  EXPECT_EQ(physLegend.captions.back(), "Free RAM (39%)");
  EXPECT_EQ(pageLegend.captions.back(), "Free Swap (0%)");
}

TEST_F(HistoryTest, OnePixelStepIsAPixelAndALargerOneALine) {
  struct Case {
    int before, after;
    std::vector<std::string> last;  // the RAM curve's calls for the newest column pair
  };
  const Case cases[] = {
      {30, 31, {"Pixel 249,44 $00FFFF"}},  // y 45 -> 44
      {31, 30, {"Pixel 249,45 $00FFFF"}},
      {30, 30, {"Pixel 249,45 $00FFFF"}},
      {30, 34, {"Pen $00FFFF", "MoveTo 248,45", "LineTo 249,43"}},
      {34, 30, {"Pen $00FFFF", "MoveTo 248,43", "LineTo 249,45"}},
      {0, 100, {"Pen $00FFFF", "MoveTo 248,60", "LineTo 249,10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
    RecordingImage image(250, 70);
    Attach(image);
    engine->ShowPage = false;
    Step(c.before, 0);
    Step(c.after, 0);
    EXPECT_EQ(Tail(image.canvas.calls, c.last.size()), c.last);
  }
}

TEST_F(HistoryTest, FreshHistoryIsARowOfPixelsBlueOnTop) {
  TRasterCanvas image(250, 70, clBlack);
  Attach(image);
  engine->DrawHistory(false);
  for (int x = 1; x < 250; ++x) ASSERT_EQ(image.Pixel(x, 60), clBlue) << "x " << x;
  EXPECT_EQ(image.Pixel(0, 60), clGray);  // only the dotted marker at the oldest column
  for (int x = 0; x < 250; ++x) {
    ASSERT_EQ(image.Pixel(x, 10), x % 2 == 0 ? clGray : clBlack) << "x " << x;
    for (int y : {11, 35, 59, 61})
      ASSERT_EQ(image.Pixel(x, y), clBlack) << x << "," << y;
  }

  RecordingImage recorded(250, 70);
  Attach(recorded);
  engine->DrawHistory(false);
  const auto& calls = recorded.canvas.calls;
  ASSERT_EQ(calls.size(), kMarkers70.size() + 2 * 249);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7), kMarkers70);
  EXPECT_EQ(calls[7], "Pixel 1,60 $00FFFF");
  EXPECT_EQ(calls[8], "Pixel 1,60 $FF0000");
}

// The whole graph after any run of refreshes is what a clean drawing of the samples
// gives: erasing takes away exactly what the previous drawing put there.
TEST_F(HistoryTest, EraseRemovesExactlyWhatDrawDrew) {
  // At the image's own pixels and at the device pixels of denser screens.
  for (double ratio : {1.0, 2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    TRasterCanvas image(250, 70, clBlack, ratio);
    Attach(image);
    const int phys[] = {37, 39, 100, 0, 0, 55, 56, 58, 12, 100, 100, 99, 1, 50, 50, 73};
    const int page[] = {0, 100, 100, 40, 41, 41, 90, 2, 2, 60, 61, 63, 0, 50, 51, 5};
    const int pixels = image.DeviceWidth() * image.DeviceHeight();
    for (int i = 0; i < 16; ++i) {
      Step(phys[i], page[i]);
      TRasterCanvas clean(250, 70, clBlack, ratio);
      IImage* bound = engine->HistoryImage;
      engine->HistoryImage = &clean;
      engine->DrawHistory(false);
      engine->HistoryImage = bound;
      ASSERT_TRUE(std::equal(image.Bits(), image.Bits() + pixels, clean.Bits())) << "step " << i;
    }
    // And an erase on its own leaves no curve behind.
    engine->DrawHistory(true);
    for (int y = 0; y < image.DeviceHeight(); ++y)
      for (int x = 0; x < image.DeviceWidth(); ++x)
        ASSERT_TRUE(image.Pixel(x, y) == clBlack || image.Pixel(x, y) == clGray) << x << "," << y;
  }
}

// Out of view a step only keeps its sample; the graph redrawn whole when it comes back
// is the one that drawing every step would have left.
TEST_F(HistoryTest, OutOfViewStepsDrawNothingAndTheRedrawMatchesDrawingThemAll) {
  const int phys[] = {37, 39, 100, 0, 55, 58, 12, 99};
  const int page[] = {0, 100, 40, 41, 90, 2, 61, 5};
  TRasterCanvas drawn(250, 70, clBlack, 1.0);
  Attach(drawn);
  for (int i = 0; i < 8; ++i) Step(phys[i], page[i]);

  TRasterCanvas redrawn(250, 70, clBlack, 1.0);
  Attach(redrawn);
  for (int i = 0; i < 3; ++i) Step(phys[i], page[i]);
  engine->HistoryInView = false;
  const std::vector<std::uint32_t> before(redrawn.Bits(), redrawn.Bits() + 250 * 70);
  for (int i = 3; i < 8; ++i) Step(phys[i], page[i]);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), redrawn.Bits()));
  EXPECT_EQ(engine->Samples.back().FreePhysPct, 99);
  EXPECT_EQ(physLegend.captions.back(), "Free RAM (99%)");

  engine->HistoryInView = true;
  redrawn.Fill(clBlack);
  engine->DrawHistory(false);
  EXPECT_TRUE(std::equal(redrawn.Bits(), redrawn.Bits() + 250 * 70, drawn.Bits()));
}

// On a screen of twice the density the graph is drawn in its device pixels: the same
// curve through the same points, one device pixel thin and without a break, where
// scaling the image up would make it two pixels thick.
TEST_F(HistoryTest, AtTwiceTheDensityTheCurveIsOneDevicePixelThinAndUnbroken) {
  TRasterCanvas fine(250, 70, clBlack, 2.0);
  TRasterCanvas coarse(250, 70, clBlack);
  // Flat runs, steps of one pixel up and down, and steep steps both ways.
  const int phys[] = {30, 30, 31, 33, 35, 35, 34, 32, 80, 80, 81, 10, 11, 11, 50, 49, 47, 47};
  for (TRasterCanvas* image : {&fine, &coarse}) {
    Attach(*image);
    engine->ShowPage = false;
    for (int pct : phys) Step(pct, 0);
  }
  ASSERT_EQ(fine.DeviceWidth(), 500);
  ASSERT_EQ(fine.DeviceHeight(), 140);
  const auto curve = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < 500 && y < 140 && fine.Pixel(x, y) == clYellow;
  };
  // Thin: no 2 x 2 block is all curve.
  for (int y = 0; y + 1 < 140; ++y)
    for (int x = 0; x + 1 < 500; ++x)
      ASSERT_FALSE(curve(x, y) && curve(x + 1, y) && curve(x, y + 1) && curve(x + 1, y + 1)) << x << "," << y;
  // Unbroken: every column from the first step on holds curve pixels, each touching
  // one in the column before.
  const int first = 2 * (250 - static_cast<int>(std::size(phys)));
  for (int x = first; x < 500; ++x) {
    bool any = false;
    for (int y = 0; y < 140; ++y) {
      if (!curve(x, y)) continue;
      any = true;
      if (x > first) {
        const bool touches = curve(x - 1, y - 1) || curve(x - 1, y) || curve(x - 1, y + 1) ||
                             curve(x, y - 1) || curve(x, y + 1);
        ASSERT_TRUE(touches) << x << "," << y;
      }
    }
    ASSERT_TRUE(any) << "column " << x;
  }
  // The same picture: each device pixel of the curve lies in, or next to, an image
  // pixel of the curve at the image's own resolution.
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 500; ++x) {
      if (!curve(x, y)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int cx = x / 2 + dx, cy = y / 2 + dy;
          near = near || (cx >= 0 && cy >= 0 && cx < 250 && cy < 70 && coarse.Pixel(cx, cy) == clYellow);
        }
      ASSERT_TRUE(near) << x << "," << y;
    }
  // The dotted marker lines stay one device pixel thin and dotted at the device's pitch.
  for (int x = 0; x < 500; ++x) {
    EXPECT_EQ(fine.Pixel(x, 21), x % 2 == 1 ? clGray : clBlack) << x;
    EXPECT_EQ(fine.Pixel(x, 20), clBlack) << x;
  }
}

TEST_F(HistoryTest, HiddenRamCurveIsNeitherDrawnNorErasedAndKeepsItsLegend) {
  TRasterCanvas image(250, 70, clBlack);
  Attach(image);
  Step(80, 20);
  Step(80, 20);
  ASSERT_EQ(image.Pixel(249, 20), clYellow);
  ASSERT_EQ(image.Pixel(249, 50), clBlue);
  physLegend.captions = {"Free RAM"};
  engine->ShowPhys = false;
  Step(30, 30);
  EXPECT_EQ(image.Pixel(249, 20), clYellow);  // the old RAM curve stays where it was
  EXPECT_EQ(image.Pixel(249, 50), clBlack);   // the swap curve was erased and moved up
  EXPECT_EQ(physLegend.captions, std::vector<std::string>{"Free RAM"});
  EXPECT_EQ(pageLegend.captions.back(), "Free Swap (30%)");

  RecordingImage recorded(250, 70);
  Attach(recorded);
  engine->ShowPhys = false;
  Step(30, 40);
  for (const std::string& call : recorded.canvas.calls)
    EXPECT_EQ(call.find("$00FFFF"), std::string::npos) << call;
}

TEST_F(HistoryTest, HistoryOffStillAdvancesSamplesAndLegends) {
  RecordingImage image(250, 70);
  Attach(image);
  engine->HistoryOn = false;
  engine->ShowPage = false;
  Step(61, 7);
  Step(62, 8);
  EXPECT_TRUE(image.canvas.calls.empty());
  EXPECT_EQ(engine->Samples.size(), 250u);
  EXPECT_EQ(engine->Samples[248].FreePhysPct, 61);
  EXPECT_EQ(engine->Samples[249].FreePhysPct, 62);
  EXPECT_EQ(engine->Samples[249].FreePagePct, 8);
  EXPECT_EQ(physLegend.captions, (std::vector<std::string>{"Free RAM (61%)", "Free RAM (62%)"}));
  EXPECT_TRUE(pageLegend.captions.empty());
  // Switched on later, the graph shows what was sampled meanwhile.
  engine->HistoryOn = true;
  engine->DrawHistory(false);
  EXPECT_EQ(Tail(image.canvas.calls, 4), (std::vector<std::string>{
                                             "Pen $00FFFF", "MoveTo 247,60", "LineTo 248,30",
                                             "Pixel 249,29 $00FFFF"}));
}

TEST_F(HistoryTest, NothingIsDrawnBeforeAttachOrWithoutTheSwitch) {
  world.memory.readings = {Percentages(50, 50)};
  TCorvane unbound(world.Services());
  unbound.SetUnits(true);
  unbound.HistoryOn = true;
  unbound.DrawHistory(false);  // no image: must not touch one
  unbound.ReadStatus(true);    // no samples and no legends: nothing to do, no crash
  EXPECT_TRUE(unbound.Samples.empty());
}

TEST_F(HistoryTest, OnePixelWideImageDrawsOnlyTheMarkers) {
  RecordingImage image(1, 70);
  Attach(image);
  Step(40, 40);
  ASSERT_EQ(engine->Samples.size(), 1u);
  EXPECT_EQ(engine->Samples[0].FreePhysPct, 40);
  const std::vector<std::string> markers = {"Pen $808080", "Style dot",  "MoveTo 0,10", "LineTo 1,10",
                                            "MoveTo 0,60", "LineTo 1,60", "Style solid"};
  std::vector<std::string> twice = markers;
  twice.insert(twice.end(), markers.begin(), markers.end());
  EXPECT_EQ(image.canvas.calls, twice);  // erase, then draw
}

// The scale is a 32-bit float: on a 50-pixel image 15 % is 4.50000012 pixels, which
// rounds up, where the exact 4.5 would go to the even 4.
TEST_F(HistoryTest, ScaleIsHeldAsASinglePrecisionFloat) {
  RecordingImage image(3, 50);
  Attach(image);
  engine->ShowPage = false;
  Step(15, 0);
  EXPECT_EQ(Tail(image.canvas.calls, 3),
            (std::vector<std::string>{"Pen $00FFFF", "MoveTo 1,40", "LineTo 2,35"}));
}

}  // namespace
