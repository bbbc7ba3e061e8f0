#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "ui/AppIcon.h"

namespace {

// The desktop menu's icon is drawn apart from the window's (SVGs, rendered to PNG by
// the build); at each size laid out on its own pixel grid, and on the 32-pixel grid of
// the large drawing, both must be the same picture.
TEST(MenuIcon, MatchesTheWindowIconOnItsDrawingGrids) {
  for (int size : {16, 22, 24, 32}) {
    SCOPED_TRACE(size);
    const QString png = QStringLiteral(CORVANE_MENU_ICONS "/%1x%1/" CORVANE_APP_ID ".png").arg(size);
    QImage menu(png);
    ASSERT_FALSE(menu.isNull()) << png.toStdString();
    ASSERT_EQ(menu.size(), QSize(size, size));
    menu = menu.convertToFormat(QImage::Format_ARGB32);
    const QImage window =
        CorvaneIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(window.size(), QSize(size, size));

    // Edges lie on whole pixels, so only a renderer's colour rounding may differ.
    constexpr int kTolerance = 2;
    int differing = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb a = menu.pixel(x, y), b = window.pixel(x, y);
        const bool same = std::abs(qAlpha(a) - qAlpha(b)) <= kTolerance &&
                          (qAlpha(a) == 0 || (std::abs(qRed(a) - qRed(b)) <= kTolerance &&
                                              std::abs(qGreen(a) - qGreen(b)) <= kTolerance &&
                                              std::abs(qBlue(a) - qBlue(b)) <= kTolerance));
        if (!same && ++differing <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": menu " << std::hex << a << ", window " << b;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
