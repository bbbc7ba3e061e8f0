/*
 * Keeps a window's title bar reachable by moving the frame only when part of that bar lies outside
 * all the screens.
 */
#include "ui/PlaceInView.h"

#include <QRegion>
#include <algorithm>

QPoint PlaceInView(const QRect& frame, int titleBarHeight, const QList<QRect>& screens) {
  if (screens.isEmpty()) return frame.topLeft();
  const QRect titleBar(frame.topLeft(), QSize(frame.width(), titleBarHeight));
  // Taking away one screen after another lets a title bar that spans two adjoining screens count
  // as reachable.
  QRegion unreachable(titleBar);
  for (const QRect& screen : screens) unreachable -= screen;
  if (unreachable.isEmpty()) return frame.topLeft();

  const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
  QRect room = screens.front();
  for (const QRect& screen : screens)
    if (area(screen.intersected(frame)) > area(room.intersected(frame))) room = screen;
  return MoveInside(frame.topLeft(), frame.size(), room);
}

QPoint MoveInside(QPoint at, QSize size, const QRect& room) {
  // QRect's right() is left + width - 1, hence the + 1: in a room 1920 wide from 0, a frame 800
  // wide goes no further than 1120. The max keeps clamp's bounds in order for an oversized frame.
  return {std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())),
          std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height()))};
}
