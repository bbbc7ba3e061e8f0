#include "ui/WholeWordsLabel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include "ui/FormFonts.h"

namespace {

const QString kMore = QStringLiteral("\u2026");

// Widths are taken from the font itself, so the cases hold whatever its metrics.
TEST(WholeWordsThatFit, ShowsWholeWordsOnlyAndMarksWhatIsLeftOut) {
  const QFontMetrics metrics(ArialFont(11));
  const auto width = [&metrics](const QString& text) { return metrics.horizontalAdvance(text); };
  const QString text = QStringLiteral("Optimization completed in 6 seconds. Freed 812 Mb.");
  const QString first = QStringLiteral("Optimization completed in 6 seconds.");
  const struct {
    const char* name;
    QString text;
    int width;
    QString shown;
  } cases[] = {
      {"room for all", text, width(text), text},
      {"a pixel short: the last word goes", text, width(text) - 1, "Optimization completed in 6 seconds. Freed 812" + kMore},
      {"room for a word's first letters: none of it", text, width(first + " Fr" + kMore), first + kMore},
      {"room for the first word", text, width("Optimization" + kMore), "Optimization" + kMore},
      {"not even the first word", text, width("Optimization" + kMore) - 1, ""},
      {"one word too long", "Optimization", width("Optimizatio"), ""},
      // The status bar has one line: a hint of two shows as one.
      {"line breaks", "Page-file stats\nSwap here is compressed RAM.", 10000,
       "Page-file stats Swap here is compressed RAM."},
      {"empty", "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WholeWordsThatFit(c.text, metrics, c.width), c.shown);
  }
}

QImage Picture(QLabel& label) {
  QImage image(label.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  label.render(&image);
  return image;
}

// The label keeps its whole text and paints what it shows of it, as a plain label
// showing that part would.
TEST(WholeWordsLabel, KeepsItsTextAndPaintsOnlyWholeWords) {
  const QString text = QStringLiteral("Optimization completed in 6 seconds. Freed 812 Mb.");
  WholeWordsLabel label;
  label.setFont(ArialFont(11));
  label.setText(text);
  label.resize(label.fontMetrics().horizontalAdvance(text) / 2, 19);
  const QString shown = label.Shown();
  ASSERT_TRUE(shown.endsWith(kMore));
  ASSERT_TRUE(text.startsWith(shown.chopped(1) + " "));
  EXPECT_EQ(label.text(), text);

  QLabel plain;
  plain.setFont(label.font());
  plain.setText(shown);
  plain.resize(label.size());
  EXPECT_EQ(Picture(label), Picture(plain));

  // Markup in a text is shown as it is written.
  label.setText(QStringLiteral("<b>bold</b>"));
  plain.setTextFormat(Qt::PlainText);
  plain.setText(label.text());
  EXPECT_EQ(Picture(label), Picture(plain));
}

}  // namespace
