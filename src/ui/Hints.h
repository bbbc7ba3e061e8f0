#pragma once
#include <QString>

class QAction;
class QWidget;

// A hint's short part (before the first "|") and long part (after it); a hint
// without "|" is both.
QString GetShortHint(const QString& hint);
QString GetLongHint(const QString& hint);

// The long part goes to the status bar; the short part is the tooltip when the
// control shows tooltips and the part is not empty.
void SetHint(QWidget& control, const QString& hint, bool showTooltip);
void SetHint(QAction& item, const QString& hint);
