#include "ui/DrawnIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <vector>

namespace {

// A picture that differs at every size: a frame and a diagonal, antialiased, so a
// picture scaled from another size never matches one drawn at that size.
QPixmap Picture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 40, 0), size / 8.0));
  p.drawRect(QRectF(1, 1, size - 2, size - 2));
  p.drawLine(QPointF(0, 0), QPointF(size, size * 0.7));
  return pixmap;
}

// Asked for anything, the icon gives what an icon of all its pictures drawn beforehand
// gives: the same choice of size, the same scaling, the same disabled look.
TEST(DrawnIcon, ShowsWhatAnIconOfAllItsPicturesShows) {
  const QList<int> sizes = {16, 22, 32, 48};
  QIcon eager;
  for (int size : sizes) eager.addPixmap(Picture(size));
  const QIcon drawn = DrawnIcon(sizes, Picture);

  EXPECT_EQ(drawn.availableSizes(), eager.availableSizes());
  EXPECT_EQ(drawn.availableSizes(QIcon::Disabled), eager.availableSizes(QIcon::Disabled));
  const struct {
    QSize size;
    qreal ratio;
    QIcon::Mode mode;
  } cases[] = {
      {{16, 16}, 1, QIcon::Normal},   {{22, 22}, 1, QIcon::Normal},   {{20, 20}, 1, QIcon::Normal},
      {{12, 12}, 1, QIcon::Normal},   {{64, 64}, 1, QIcon::Normal},   {{30, 18}, 1, QIcon::Normal},
      {{16, 16}, 1, QIcon::Disabled}, {{32, 32}, 1, QIcon::Selected}, {{16, 16}, 2, QIcon::Normal},
      {{24, 24}, 2, QIcon::Normal},   {{16, 16}, 2, QIcon::Disabled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.ratio
                                    << " mode " << c.mode);
    EXPECT_EQ(drawn.actualSize(c.size, c.mode), eager.actualSize(c.size, c.mode));
    const QPixmap want = eager.pixmap(c.size, c.ratio, c.mode);
    const QPixmap got = drawn.pixmap(c.size, c.ratio, c.mode);
    EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio());
    EXPECT_EQ(got.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              want.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

// At a fractional ratio every device pixel is drawn, not scaled from a size of the
// list: a tray's 22 pixels at 1.5 are a picture drawn at 33.
TEST(DrawnIcon, AtAFractionalRatioDrawsTheDeviceSizeAsked) {
  const QIcon drawn = DrawnIcon({16, 22, 32, 48}, Picture);
  const struct {
    int size;
    qreal ratio;
    int device;
  } cases[] = {{22, 1.5, 33}, {16, 1.5, 24}, {11, 1.5, 17}, {22, 1.25, 28}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " at " << c.ratio);
    const QPixmap got = drawn.pixmap(QSize(c.size, c.size), c.ratio);
    EXPECT_EQ(got.size(), QSize(c.device, c.device));
    EXPECT_EQ(got.devicePixelRatio(), c.ratio);
    EXPECT_EQ(got.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              Picture(c.device).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
}

// A picture is drawn when it is first asked for, once, and no other with it.
TEST(DrawnIcon, DrawsEachSizeOnFirstUseOnly) {
  std::multiset<int> drawnSizes;
  const QIcon icon = DrawnIcon({16, 32}, [&](int size) {
    drawnSizes.insert(size);
    return Picture(size);
  });
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes().size(), 2);
  EXPECT_EQ(icon.actualSize(QSize(20, 20)), QSize(20, 20));
  EXPECT_TRUE(drawnSizes.empty());

  icon.pixmap(16);
  icon.pixmap(16, QIcon::Disabled);
  EXPECT_EQ(drawnSizes, std::multiset<int>({16}));
  icon.pixmap(20);  // from the 32 picture, scaled down
  icon.pixmap(32);
  EXPECT_EQ(drawnSizes, std::multiset<int>({16, 32}));
}

// Only the last picture drawn is kept: one asked for again right after is not drawn
// again, one asked for after another size is.
TEST(DrawnIcon, KeepsOnlyTheLastPictureDrawn) {
  const struct {
    std::vector<int> asked;
    std::vector<int> drawn;
  } cases[] = {
      {{16, 16, 16}, {16}},
      {{16, 32, 16}, {16, 32, 16}},
      {{16, 20, 32, 64, 48}, {16, 32, 48}},  // 20 and 64 come from the 32 and 48 pictures
      {{48, 16, 22, 16}, {48, 16, 32, 16}},
  };
  for (const auto& c : cases) {
    std::vector<int> drawn;
    const QIcon icon = DrawnIcon({16, 32, 48}, [&](int size) {
      drawn.push_back(size);
      return Picture(size);
    });
    for (int size : c.asked) EXPECT_FALSE(icon.pixmap(size).isNull());
    EXPECT_EQ(drawn, c.drawn) << "asked " << testing::PrintToString(c.asked);
  }
}

}  // namespace
