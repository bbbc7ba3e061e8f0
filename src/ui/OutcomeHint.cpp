/*
 * Appends the line given to Show to the hint, whole or not at all, until the figures change.
 */
#include "ui/OutcomeHint.h"

void TOutcomeHint::Show(const QString& line, const QString& shortLine) {
  line_ = line;
  shortLine_ = shortLine;
  pending_ = true;
}

QString TOutcomeHint::Compose(const QString& figures, int room) {
  if (line_.isEmpty()) return figures;
  // The first figures after Show become the ones compared with, so the run's own change does not
  // clear the line.
  if (pending_) {
    figures_ = figures;
    pending_ = false;
  } else if (figures != figures_) {
    line_.clear();
    shortLine_.clear();
    return figures;
  }
  const QString withLine = WithLineIfRoom(figures, line_, room);
  return withLine != figures ? withLine : WithLineIfRoom(figures, shortLine_, room);
}

QString WithLineIfRoom(const QString& text, const QString& line, int room) {
  const QString newLine = QStringLiteral("\r\n");
  // The break counts as 2: 60 characters and a line of 20 need room for 82.
  if (line.isEmpty() || text.size() + newLine.size() + line.size() > room) return text;
  return text + newLine + line;
}
