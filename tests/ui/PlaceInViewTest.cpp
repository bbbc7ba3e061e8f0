/*
 * Checks the arithmetic that brings a stored window position back within reach. PlaceInView takes
 * the window, its title bar height and the screens, and keeps the position while the title bar
 * lies wholly on them; otherwise the whole window moves inside one screen. MoveInside is tested by
 * itself for a box and a room.
 */
#include "ui/PlaceInView.h"

#include <gtest/gtest.h>

namespace {

// A 282 x 264 window, title bars 20 pixels high, on one 1280 x 1024 screen whose top
// 28 pixels are a panel, or on that screen and a 1024 x 768 one to its right.
TEST(PlaceInView, MovesTheWindowOnlyWhenItsTitleBarIsOutOfReach) {
  const QRect left(0, 28, 1280, 996);
  const QRect right(1280, 0, 1024, 768);
  const QSize size(282, 264);
  // On the left screen a moved window stops at 1280 - 282 = 998 across and 28 + 996 - 264 = 760
  // down. At y 1005 the bar would end at 1025, past 1024, so the window goes up to 760.
  const struct {
    const char* name;
    QPoint at;
    QList<QRect> screens;
    QPoint placed;
  } cases[] = {
      {"well inside", {100, 80}, {left}, {100, 80}},
      {"title bar touching the right and top edges", {998, 28}, {left}, {998, 28}},
      {"only the window's body below the screen", {100, 1000}, {left}, {100, 1000}},
      {"title bar one pixel past the right edge", {999, 300}, {left}, {998, 300}},
      {"title bar one pixel past the bottom", {100, 1005}, {left}, {100, 760}},
      {"title bar under the panel", {100, 20}, {left}, {100, 28}},
      {"stored at scale 1, shown at scale 2", {999, 786}, {{0, 0, 640, 512}}, {358, 248}},
      {"far above and left", {-5000, -300}, {left}, {0, 28}},
      {"title bar across two screens", {1100, 300}, {left, right}, {1100, 300}},
      {"on the second screen", {1500, 100}, {left, right}, {1500, 100}},
      {"mostly on the second screen, title bar above it", {1900, -50}, {left, right}, {1900, 0}},
      {"past the second screen", {2200, 500}, {left, right}, {2022, 500}},
      {"on no screen: the first one takes it", {-2000, 5000}, {right, left}, {1280, 504}},
      {"no screens known", {-2000, 5000}, {}, {-2000, 5000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceInView(QRect(c.at, size), 20, c.screens), c.placed);
  }
}

TEST(MoveInside, KeepsTheTopLeftCornerInsideWhenTheRoomIsTooSmall) {
  const QRect room(10, 20, 100, 50);
  EXPECT_EQ(MoveInside({0, 0}, {30, 30}, room), QPoint(10, 20));
  EXPECT_EQ(MoveInside({200, 200}, {30, 30}, room), QPoint(80, 40));
  EXPECT_EQ(MoveInside({50, 30}, {30, 30}, room), QPoint(50, 30));
  // The far edge would ask for 110 - 300 = -190, so the near edge has to win.
  EXPECT_EQ(MoveInside({200, 200}, {300, 300}, room), QPoint(10, 20));
}

}  // namespace
