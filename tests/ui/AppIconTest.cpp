#include "ui/AppIcon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <set>
#include <string>

#include "support/ScaledRun.h"

namespace {

// At a whole multiple of its 32-pixel drawing grid the icon has just its five colours
// (and transparency); a picture scaled up from a smaller size would blend them at
// every edge.
TEST(AppIconDensity, EverySizeIsDrawnAtTheDevicePixelRatio) {
  const int ratio = qRound(ExpectedDevicePixelRatio());
  const std::set<QRgb> colours = {qRgba(0, 0, 0, 0), qRgb(0, 64, 0), qRgb(0, 128, 0), qRgb(0, 0, 0),
                                  qRgb(255, 200, 0)};
  const QIcon icon = CorvaneIcon();
  for (int size : {16, 22, 24, 32, 48}) {
    SCOPED_TRACE(size);
    const QPixmap pixmap = icon.pixmap(size, size);
    ASSERT_EQ(pixmap.size(), QSize(size, size) * ratio);
    EXPECT_EQ(qRound(pixmap.devicePixelRatio()), ratio);
    if (pixmap.width() % 32 != 0) continue;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = qAlpha(image.pixel(x, y)) == 0 ? qRgba(0, 0, 0, 0) : image.pixel(x, y);
        ASSERT_EQ(colours.count(pixel), 1u) << x << "," << y << " " << std::hex << pixel;
      }
  }
}

TEST(AppIconDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("AppIconDensity.EverySizeIsDrawnAtTheDevicePixelRatio", 2, output), 0)
      << output;
}

}  // namespace
