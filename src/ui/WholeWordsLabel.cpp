/*
 * Cuts a label's text at a blank, never inside a word, and paints the result; the fit is worked
 * out anew at each paint from the current font and width, so nothing is stored that a resize could
 * make stale.
 */
#include "ui/WholeWordsLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

QString WholeWordsThatFit(const QString& text, const QFontMetrics& metrics, int width) {
  const QString line = text.simplified();
  if (metrics.horizontalAdvance(line) <= width) return line;
  const QString more = QStringLiteral("\u2026");
  // Drops one more word from the end each turn: "Free up memory" tries "Free up…", then "Free…".
  for (qsizetype end = line.lastIndexOf(QLatin1Char(' ')); end > 0;
       end = line.lastIndexOf(QLatin1Char(' '), end - 1)) {
    const QString shown = line.left(end) + more;
    if (metrics.horizontalAdvance(shown) <= width) return shown;
  }
  return QString();
}

WholeWordsLabel::WholeWordsLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

QString WholeWordsLabel::Shown() const { return WholeWordsThatFit(text(), fontMetrics(), TextArea().width()); }

QRect WholeWordsLabel::TextArea() const {
  const int m = margin();
  return contentsRect().adjusted(m, m, -m, -m);
}

void WholeWordsLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style()->drawItemText(&painter, TextArea(), QStyle::visualAlignment(layoutDirection(), alignment()),
                        palette(), isEnabled(), Shown(), foregroundRole());
}
