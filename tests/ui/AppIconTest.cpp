#include "ui/AppIcon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <set>
#include <string>
#include <vector>

#include "support/ScaledRun.h"

namespace {

const QRgb kClear = qRgba(0, 0, 0, 0), kFrame = qRgb(0, 64, 0), kBoard = qRgb(0, 128, 0),
           kChip = qRgb(0, 0, 0), kContact = qRgb(255, 200, 0);

QImage Picture(int size) {
  return CorvaneIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

QRgb At(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return qAlpha(pixel) == 0 ? kClear : pixel;
}

// The sizes drawn on a pixel grid of their own, and every whole multiple of the
// 32-pixel one, have just the icon's five colours (and transparency); a picture
// scaled from another size blends them at its edges.
bool DrawnOnItsOwnGrid(int devicePixels) {
  return devicePixels == 16 || devicePixels == 22 || devicePixels == 24 || devicePixels % 32 == 0;
}

TEST(AppIconDensity, EverySizeIsDrawnAtTheDevicePixelRatio) {
  const int ratio = qRound(ExpectedDevicePixelRatio());
  const std::set<QRgb> colours = {kClear, kFrame, kBoard, kChip, kContact};
  const QIcon icon = CorvaneIcon();
  for (int size : {16, 22, 24, 32, 48}) {
    SCOPED_TRACE(size);
    const QPixmap pixmap = icon.pixmap(size, size);
    ASSERT_EQ(pixmap.size(), QSize(size, size) * ratio);
    EXPECT_EQ(qRound(pixmap.devicePixelRatio()), ratio);
    if (!DrawnOnItsOwnGrid(pixmap.width())) continue;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(colours.count(At(image, x, y)), 1u)
            << x << "," << y << " " << std::hex << image.pixel(x, y);
  }
}

// Each small size is a sharp picture of the module: a closed frame one pixel wide
// around everything drawn, four black chips of one width standing apart, and gold
// contacts along the frame's bottom edge.
TEST(AppIcon, SmallSizesAreSharpPicturesOfTheModule) {
  for (int size : {16, 22, 24, 32}) {
    SCOPED_TRACE(size);
    const QImage image = Picture(size);
    ASSERT_EQ(image.size(), QSize(size, size));
    QRect drawn;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        if (At(image, x, y) != kClear) drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.width(), size * 3 / 4);
    for (int x = drawn.left(); x <= drawn.right(); ++x) {
      EXPECT_EQ(At(image, x, drawn.top()), kFrame) << x;
      EXPECT_EQ(At(image, x, drawn.bottom()), kFrame) << x;
      if (x > drawn.left() && x < drawn.right()) {
        EXPECT_NE(At(image, x, drawn.top() + 1), kFrame) << x;
      }
    }
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
      EXPECT_EQ(At(image, drawn.left(), y), kFrame) << y;
      EXPECT_EQ(At(image, drawn.right(), y), kFrame) << y;
      if (y > drawn.top() && y < drawn.bottom()) {
        EXPECT_NE(At(image, drawn.left() + 1, y), kFrame) << y;
      }
    }

    // The chips: the rows that hold black hold it in four runs of one width.
    int chipRows = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
      std::vector<int> runs;
      for (int x = drawn.left(); x <= drawn.right(); ++x)
        if (At(image, x, y) == kChip) {
          if (x == drawn.left() || At(image, x - 1, y) != kChip) runs.push_back(0);
          ++runs.back();
        }
      if (runs.empty()) continue;
      ++chipRows;
      ASSERT_EQ(runs.size(), 4u) << y;
      for (int run : runs) EXPECT_EQ(run, runs.front()) << y;
    }
    EXPECT_GE(chipRows, 3);

    // The contacts stand on the frame's bottom edge, apart from each other.
    const int row = drawn.bottom() - 1;
    int contacts = 0;
    for (int x = drawn.left() + 1; x < drawn.right(); ++x)
      if (At(image, x, row) == kContact && At(image, x - 1, row) != kContact) ++contacts;
    EXPECT_GE(contacts, 5);
  }
}

TEST(AppIconDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("AppIconDensity.EverySizeIsDrawnAtTheDevicePixelRatio", 2, output), 0)
      << output;
}

}  // namespace
