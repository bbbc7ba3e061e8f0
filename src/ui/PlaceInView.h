#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window's frame goes so that a user can still reach its title bar (the top
// titleBarHeight pixels of the frame) to move it: where it stands when the screens'
// free areas hold the whole title bar, else moved inside the free area of the screen
// that holds most of the frame (the first screen when none holds any of it). A frame
// stored at one scale factor may be far outside the screens of another.
QPoint PlaceInView(const QRect& frame, int titleBarHeight, const QList<QRect>& screens);

// The top-left corner at which a rectangle of size lies inside room, as near to at as
// it can; a rectangle larger than room keeps its top-left corner inside.
QPoint MoveInside(QPoint at, QSize size, const QRect& room);
