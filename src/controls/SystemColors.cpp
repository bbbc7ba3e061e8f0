#include "controls/SystemColors.h"

namespace {

// The palette role that plays each Windows system colour index.
QPalette::ColorRole RoleOf(unsigned index) {
  switch (index) {
    case 1:  // COLOR_BACKGROUND (desktop)
    case 4:  // COLOR_MENU
    case 15:  // COLOR_BTNFACE
      return QPalette::Button;
    case 22:  // COLOR_3DLIGHT
      return QPalette::Midlight;
    case 5:  // COLOR_WINDOW
      return QPalette::Base;
    case 6:  // COLOR_WINDOWFRAME
    case 21:  // COLOR_3DDKSHADOW
      return QPalette::Shadow;
    case 7:  // COLOR_MENUTEXT
    case 8:  // COLOR_WINDOWTEXT
      return QPalette::WindowText;
    case 13:  // COLOR_HIGHLIGHT
      return QPalette::Highlight;
    case 14:  // COLOR_HIGHLIGHTTEXT
      return QPalette::HighlightedText;
    case 16:  // COLOR_BTNSHADOW
      return QPalette::Dark;
    case 17:  // COLOR_GRAYTEXT
      return QPalette::PlaceholderText;
    case 18:  // COLOR_BTNTEXT
      return QPalette::ButtonText;
    case 20:  // COLOR_BTNHIGHLIGHT
      return QPalette::Light;
    case 23:  // COLOR_INFOTEXT
      return QPalette::ToolTipText;
    case 24:  // COLOR_INFOBK
      return QPalette::ToolTipBase;
    default:
      return QPalette::Window;
  }
}

}  // namespace

TColor FromQColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

QColor ToQColor(TColor rgb) { return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)); }

TColor ColorToRGB(TColor color, const QPalette& palette) {
  if (!IsSystemColor(color)) return color & 0xFFFFFF;
  return FromQColor(palette.color(QPalette::Active, RoleOf(color & 0xFF)));
}
