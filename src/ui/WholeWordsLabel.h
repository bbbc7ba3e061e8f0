#pragma once
#include <QLabel>
#include <QString>

class QFontMetrics;
class QPaintEvent;

// text as one line of at most width pixels: whole where it fits, else its first words
// that fit followed by "…", else nothing. Line breaks count as blanks.
QString WholeWordsThatFit(const QString& text, const QFontMetrics& metrics, int width);

// A one-line label that never cuts a word: a text too long for it shows its first whole
// words and "…". Its text stays whole for whoever reads it, a screen reader included.
class WholeWordsLabel : public QLabel {
  Q_OBJECT
 public:
  explicit WholeWordsLabel(QWidget* parent = nullptr);
  // What it shows of its text.
  QString Shown() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextArea() const;
};
