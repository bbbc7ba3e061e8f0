#pragma once
#include <QFont>
#include <QStringList>

// The form fonts by pixel height. Liberation Sans is metric-compatible with Arial,
// and stands in for MS Sans Serif as well, so the pixel layout holds on Linux.
inline QFont FormFont(const QString& family, int pixelHeight, bool bold = false) {
  QFont font;
  font.setFamilies({family, QStringLiteral("Liberation Sans")});
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

inline QFont ArialFont(int pixelHeight, bool bold = false) {
  return FormFont(QStringLiteral("Arial"), pixelHeight, bold);
}

inline QFont MsSansSerifFont(int pixelHeight) {
  return FormFont(QStringLiteral("MS Sans Serif"), pixelHeight);
}
