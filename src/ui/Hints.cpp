/*
 * Splits a hint at its first bar and hands the parts to Qt's status tip and tooltip properties.
 */
#include "ui/Hints.h"

#include <QAction>
#include <QWidget>

QString GetShortHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  return bar < 0 ? hint : hint.left(bar);
}

QString GetLongHint(const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  // Later bars stay in the text: "a|b|c" gives "b|c", and "a|" gives an empty status tip.
  return bar < 0 ? hint : hint.mid(bar + 1);
}

void SetHint(QWidget& control, const QString& hint, bool showTooltip) {
  control.setStatusTip(GetLongHint(hint));
  if (showTooltip) control.setToolTip(GetShortHint(hint));
}

void SetHint(QAction& item, const QString& hint) { item.setStatusTip(GetLongHint(hint)); }
