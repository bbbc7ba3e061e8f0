#include "ui/HistoryImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <string>

#include "controls/SystemColors.h"
#include "support/ScaledRun.h"

namespace {

// The graph is drawn pixel by pixel; on a denser screen each of its pixels must show
// as a solid block of device pixels, never blended with its neighbours.
TEST(HistoryImageDensity, ShowsEveryPixelAsASolidBlock) {
  const int ratio = qRound(ExpectedDevicePixelRatio());
  THistoryImage image(20, 10);
  ASSERT_EQ(qRound(image.devicePixelRatioF()), ratio);
  image.Picture.Fill(clWhite);
  // A checkerboard and a dotted line: neighbours of the most different colours.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) image.Picture.SetPixel(x, y, (x + y) % 2 ? clBlack : clYellow);
  image.Picture.SetPenStyle(TPenStyle::psDot);
  image.Picture.SetPenColor(clBlue);
  image.Picture.MoveTo(0, 6);
  image.Picture.LineTo(20, 6);

  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(20, 10) * ratio);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      ASSERT_EQ(FromQColor(shown.pixelColor(x, y)), image.Picture.Pixel(x / ratio, y / ratio))
          << x << "," << y;
}

TEST(HistoryImageDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("HistoryImageDensity.ShowsEveryPixelAsASolidBlock", 2, output), 0)
      << output;
}

}  // namespace
