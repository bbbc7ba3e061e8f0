#pragma once
#include <QIcon>

// The program's icon, drawn at the sizes the title bar, the tray and the About tab use,
// at the screen's density and at twice it; each size when it is first used.
QIcon CorvaneIcon();

// The same icon with a warning sign, shown in the tray while memory runs low.
QIcon CorvaneWarningIcon();
