#include "ui/HistoryImage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <string>

#include "controls/SystemColors.h"
#include "support/ScaledRun.h"

namespace {

// The picture is kept in the screen's device pixels and shown one for one: a denser
// screen gets the graph as drawn at its own resolution, never an image scaled up.
TEST(HistoryImageDensity, ShowsThePictureDevicePixelForDevicePixel) {
  const int ratio = qRound(ExpectedDevicePixelRatio());
  THistoryImage image(20, 10);
  ASSERT_EQ(qRound(image.devicePixelRatioF()), ratio);
  ASSERT_EQ(image.Picture.DeviceWidth(), 20 * ratio);
  ASSERT_EQ(image.Picture.DeviceHeight(), 10 * ratio);
  image.Picture.Fill(clBlack);
  // A checkerboard, a dotted line and a steep line: neighbours of the most different colours.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x) image.Picture.SetPixel(x, y, (x + y) % 2 ? clBlack : clYellow);
  image.Picture.SetPenStyle(TPenStyle::psDot);
  image.Picture.SetPenColor(clBlue);
  image.Picture.MoveTo(0, 6);
  image.Picture.LineTo(20, 6);
  image.Picture.SetPenStyle(TPenStyle::psSolid);
  image.Picture.MoveTo(3, 4);
  image.Picture.LineTo(5, 9);

  const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(20, 10) * ratio);
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      ASSERT_EQ(FromQColor(shown.pixelColor(x, y)), image.Picture.Pixel(x, y)) << x << "," << y;
  // The dotted line alternates at the device's own pitch.
  const int row = 7 * ratio - 1;
  EXPECT_NE(FromQColor(shown.pixelColor(ratio - 1, row)), FromQColor(shown.pixelColor(ratio, row)));
}

// Counts the widget's paint events.
struct PaintCounter : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Drawn while hidden, the picture is shown whole when it comes back, even where it
// went back to what was shown before it was hidden.
TEST(HistoryImage, ShowsWhatChangedWhileHidden) {
  THistoryImage image(20, 10);
  image.Picture.Fill(clBlack);
  image.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
  image.ShowChanges();
  Settle();
  PaintCounter counter;
  image.installEventFilter(&counter);

  image.Picture.SetPixel(3, 3, clYellow);
  image.ShowChanges();
  Settle();
  EXPECT_EQ(counter.paints, 1);
  image.ShowChanges();
  Settle();
  EXPECT_EQ(counter.paints, 1);

  image.hide();
  image.Picture.SetPixel(3, 3, clBlack);
  image.ShowChanges();
  image.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&image));
  Settle();
  image.Picture.SetPixel(3, 3, clYellow);
  counter.paints = 0;
  image.ShowChanges();
  Settle();
  EXPECT_EQ(counter.paints, 1);
}

TEST(HistoryImageDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("HistoryImageDensity.ShowsThePictureDevicePixelForDevicePixel", 2, output), 0)
      << output;
}

}  // namespace
