#pragma once
#include <QColor>
#include <QPalette>

#include "platform/Colors.h"

// An RGB TColor, system colours ($80000000 + index) looked up in the palette.
TColor ColorToRGB(TColor color, const QPalette& palette);
QColor ToQColor(TColor rgb);
TColor FromQColor(const QColor& color);
