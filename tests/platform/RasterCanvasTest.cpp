#include <gtest/gtest.h>

#include <string>

#include "platform/RasterCanvas.h"

namespace {

// The image as rows of characters: '.' for the background, '#' for anything else.
std::string Picture(const TRasterCanvas& image, TColor background = clBlack) {
  std::string out;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) out += image.Pixel(x, y) == background ? '.' : '#';
    out += '\n';
  }
  return out;
}

TEST(RasterCanvas, LinesLeaveOutTheirEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::string picture;
  };
  const Case cases[] = {
      {0, 0, 4, 0, "####.\n.....\n.....\n"},
      {4, 0, 0, 0, ".####\n.....\n.....\n"},
      {0, 0, 0, 2, "#....\n#....\n.....\n"},
      {0, 0, 2, 2, "#....\n.#...\n.....\n"},
      {4, 2, 0, 0, ".#...\n..##.\n....#\n"},
      {1, 1, 1, 1, ".....\n.....\n.....\n"},
      {-2, 1, 7, 1, ".....\n#####\n.....\n"},  // clipped at both sides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " -> " +
                 std::to_string(c.x2) + "," + std::to_string(c.y2));
    TRasterCanvas image(5, 3, clBlack);
    image.SetPenColor(clYellow);
    image.MoveTo(c.x1, c.y1);
    image.LineTo(c.x2, c.y2);
    EXPECT_EQ(Picture(image), c.picture);
  }
}

TEST(RasterCanvas, SteepLineCoversEveryRowButTheLast) {
  TRasterCanvas image(2, 20, clBlack);
  image.SetPenColor(clBlue);
  image.MoveTo(0, 2);
  image.LineTo(1, 17);
  for (int y = 0; y < 20; ++y) {
    const bool drawn = image.Pixel(0, y) == clBlue || image.Pixel(1, y) == clBlue;
    EXPECT_EQ(drawn, y >= 2 && y < 17) << "row " << y;
  }
}

TEST(RasterCanvas, LineStartsWhereTheLastOneEnded) {
  TRasterCanvas image(6, 1, clBlack);
  image.SetPenColor(clWhite);
  image.MoveTo(0, 0);
  image.LineTo(2, 0);
  image.LineTo(5, 0);
  EXPECT_EQ(Picture(image), "#####.\n");
}

TEST(RasterCanvas, DottedPenSetsEveryOtherPixelAndKeepsTheGaps) {
  TRasterCanvas image(10, 1, clBlack);
  image.SetPixel(1, 0, clRed);
  image.SetPenColor(clGray);
  image.SetPenStyle(TPenStyle::psDot);
  image.MoveTo(0, 0);
  image.LineTo(10, 0);
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(image.Pixel(x, 0), x % 2 == 0 ? clGray : x == 1 ? clRed : clBlack) << "x " << x;
  image.SetPenStyle(TPenStyle::psSolid);
  image.MoveTo(0, 0);
  image.LineTo(10, 0);
  EXPECT_EQ(Picture(image), "##########\n");
}

TEST(RasterCanvas, PixelsAreRgb32WordsRowAfterRow) {
  // A new image is its background throughout, white unless told, as pixels as well.
  const TRasterCanvas fresh(3, 2, clBlue);
  EXPECT_EQ(fresh.Bits()[5], 0xFF0000FFu);
  TRasterCanvas image(3, 2);
  EXPECT_EQ(image.Pixel(2, 1), clWhite);
  EXPECT_EQ(image.BytesPerLine(), 12);
  image.Fill(clBlack);
  image.SetPixel(2, 1, clBlue);
  image.SetPixel(0, 1, clYellow);
  image.SetPixel(1, 0, RGBColor(0x12, 0x34, 0x56));
  image.SetPixel(3, 0, clWhite);   // outside: ignored
  image.SetPixel(-1, 0, clWhite);  // outside: ignored
  const std::uint32_t* bits = image.Bits();
  EXPECT_EQ(bits[0], 0xFF000000u);
  EXPECT_EQ(bits[1], 0xFF123456u);
  EXPECT_EQ(bits[2], 0xFF000000u);
  EXPECT_EQ(bits[3], 0xFFFFFF00u);
  EXPECT_EQ(bits[5], 0xFF0000FFu);
  EXPECT_EQ(image.Pixel(1, 0), RGBColor(0x12, 0x34, 0x56));
}

// What a window must repaint: the pixels that differ from when it last asked, so that
// drawing a shape over in black and then again as it was is no change at all.
TEST(RasterCanvas, ChangesAreThePixelsThatDifferSinceLastTaken) {
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const int r = static_cast<int>(ratio);
    TRasterCanvas image(10, 6, clBlack, ratio);
    EXPECT_TRUE(image.TakeChanges().Empty());
    // Filled as it was made: no change; in another colour: all of it.
    image.Fill(clBlack);
    EXPECT_TRUE(image.TakeChanges().Empty());
    TRasterCanvas white(10, 6, clWhite, ratio);
    white.Fill(clBlack);
    const TRasterCanvas::Rect all = white.TakeChanges();
    EXPECT_EQ(all.right - all.left, 10 * r);
    EXPECT_EQ(all.bottom - all.top, 6 * r);
    EXPECT_EQ(white.Pixel(3 * r, 2 * r), clBlack);

    image.SetPenColor(clYellow);
    image.MoveTo(2, 1);
    image.LineTo(2, 4);
    image.SetPixel(7, 5, clBlue);
    TRasterCanvas::Rect changed = image.TakeChanges();
    EXPECT_EQ(changed.left, 2 * r + r - 1);
    EXPECT_EQ(changed.top, 1 * r + r - 1);
    EXPECT_EQ(changed.right, 8 * r);
    EXPECT_EQ(changed.bottom, 6 * r);
    EXPECT_TRUE(image.TakeChanges().Empty());

    // Erased and drawn again: nothing to show.
    image.SetPenColor(clBlack);
    image.MoveTo(2, 1);
    image.LineTo(2, 4);
    image.SetPenColor(clYellow);
    image.MoveTo(2, 1);
    image.LineTo(2, 4);
    image.SetPixel(7, 5, clBlue);
    EXPECT_TRUE(image.TakeChanges().Empty());

    image.Fill(clBlack);
    changed = image.TakeChanges();
    EXPECT_EQ(changed.left, 2 * r + r - 1);
    EXPECT_EQ(changed.right, 8 * r);
  }
}

}  // namespace
