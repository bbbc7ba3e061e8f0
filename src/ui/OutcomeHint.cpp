#include "ui/OutcomeHint.h"

void TOutcomeHint::Show(const QString& line, const QString& shortLine) {
  line_ = line;
  shortLine_ = shortLine;
  pending_ = true;
}

QString TOutcomeHint::Compose(const QString& figures, int room) {
  if (line_.isEmpty()) return figures;
  if (pending_) {
    figures_ = figures;
    pending_ = false;
  } else if (figures != figures_) {
    line_.clear();
    shortLine_.clear();
    return figures;
  }
  const QString newLine = QStringLiteral("\r\n");
  for (const QString& line : {line_, shortLine_})
    if (figures.size() + newLine.size() + line.size() <= room) return figures + newLine + line;
  return figures;
}
