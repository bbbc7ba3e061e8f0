#pragma once
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <functional>

// An icon of pictures the program draws itself at the given square sizes, each drawn
// when it is asked for rather than all at once, and only the last one kept: a size is
// chosen as for an icon holding all of them (the smallest that is at least as large as
// asked, else the largest) and shown as that icon would show it. At a fractional
// device pixel ratio the picture is drawn at the device size asked instead, which no
// size of the list would fill without blurring.
QIcon DrawnIcon(QList<int> sizes, std::function<QPixmap(int size)> draw);
