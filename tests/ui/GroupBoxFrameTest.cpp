#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "support/ScaledRun.h"
#include "ui/frmConfirmU.h"
#include "ui/frmSaveCacheU.h"

namespace {

// Not a colour the palette draws with: whatever differs from it was painted by the box.
const QColor kUnpainted(255, 0, 255);

// The box's own painting, without its children, in device pixels.
QImage PaintBoxAlone(QGroupBox& box) {
  const qreal ratio = box.devicePixelRatioF();
  QImage image(box.size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(kUnpainted);
  box.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

bool Painted(const QImage& image, int x, int y) { return image.pixelColor(x, y) != kUnpainted; }

// Rows (or with columns, columns) painted over more than half their length: the frame's lines.
std::vector<int> FrameLines(const QImage& image, bool columns) {
  std::vector<int> lines;
  const int count = columns ? image.width() : image.height();
  const int length = columns ? image.height() : image.width();
  for (int i = 0; i < count; ++i) {
    int painted = 0;
    for (int j = 0; j < length; ++j) painted += columns ? Painted(image, i, j) : Painted(image, j, i);
    if (painted * 2 > length) lines.push_back(i);
  }
  return lines;
}

// Where the controls shown stand, in device pixels.
QRect ChildrenBounds(const QGroupBox& box) {
  QRect bounds;
  for (const QWidget* child : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisibleTo(&box)) bounds |= child->geometry();
  const int ratio = qRound(box.devicePixelRatioF());
  return {bounds.topLeft() * ratio, bounds.size() * ratio};
}

class GroupBoxFrameTest : public MainWindowTest {};

TEST_F(GroupBoxFrameTest, CaptionSitsOnAnUnbrokenFrameAroundTheControls) {
  TfrmMainCorvane& w = Start();
  const struct {
    QGroupBox* box;
    const char* caption;
  } cases[] = {
      {w.Form().gbMemStats, "Memory Stats"},
      {w.Form().gbLegend, "Legend:"},
      {w.Form().gbFreeUp, "Free Up"},
      {w.Form().gbVCache, "VCache Settings"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QGroupBox& box = *c.box;
    ASSERT_EQ(box.title(), c.caption);
    const QImage alone = PaintBoxAlone(box);
    const QRect children = ChildrenBounds(box);
    ASSERT_FALSE(children.isEmpty());

    const std::vector<int> rows = FrameLines(alone, false);
    const std::vector<int> columns = FrameLines(alone, true);
    ASSERT_FALSE(rows.empty());
    ASSERT_FALSE(columns.empty());
    // The lines split into a top and a bottom group, a left and a right group.
    const int width = alone.width();
    const int height = alone.height();
    const int ratio = qRound(box.devicePixelRatioF());
    const int middleRow = height / 2;
    const int middleColumn = width / 2;
    std::vector<int> top, bottom, left, right;
    for (int r : rows) (r < middleRow ? top : bottom).push_back(r);
    for (int x : columns) (x < middleColumn ? left : right).push_back(x);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_LT(top.back(), children.top());
    EXPECT_GT(bottom.front(), children.bottom());
    EXPECT_LT(left.back(), children.left());
    EXPECT_GT(right.front(), children.right());

    // The caption's ink: painted pixels above the top line that belong to no line.
    int inkTop = height, inkBottom = -1, inkLeft = width, inkRight = -1;
    for (int y = 0; y < children.top(); ++y) {
      if (std::find(top.begin(), top.end(), y) != top.end()) continue;
      for (int x = left.back() + 1; x < right.front(); ++x) {
        if (!Painted(alone, x, y)) continue;
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    }
    ASSERT_GE(inkBottom, 0) << "no caption drawn";
    // The top line runs through the text's vertical middle...
    EXPECT_GT(top.front(), inkTop);
    EXPECT_LT(top.back(), inkBottom);
    EXPECT_LE(std::abs((top.front() + top.back()) / 2 - (inkTop + inkBottom) / 2), 2 * ratio);
    // ...and is broken behind it: nowhere between the text's ends does it carry the line's colour.
    for (int y : top) {
      const QColor line = alone.pixelColor(width - 4 * ratio, y);
      for (int x = inkLeft; x <= inkRight; ++x)
        EXPECT_NE(alone.pixelColor(x, y), line) << "line crosses the caption at " << x << "," << y;
    }

    // With the controls drawn, every frame pixel outside the caption is still seen.
    const QImage whole = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(whole.size(), alone.size());
    int covered = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool onLine = std::find(rows.begin(), rows.end(), y) != rows.end() ||
                            std::find(columns.begin(), columns.end(), x) != columns.end();
        if (onLine && Painted(alone, x, y) && y > inkBottom && whole.pixel(x, y) != alone.pixel(x, y))
          ++covered;
      }
    EXPECT_EQ(covered, 0);
  }
}

// A text control's text must fit its width, or a word-wrapped label's lines its height.
void ExpectTextsFit(const QWidget& root) {
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    widget->ensurePolished();
    const std::string name = widget->objectName().toStdString();
    QString text;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
        continue;
      }
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      text = box->text();
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      // A button's size hint holds the style's minimum width, so the text is
      // measured against the room the style leaves inside the button.
      QStyleOptionButton option;
      option.initFrom(button);
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const QString shown = QString(button->text()).remove(QLatin1Char('&'));
      EXPECT_LE(button->fontMetrics().horizontalAdvance(shown), room.width())
          << name << " \"" << shown.toStdString() << "\"";
      continue;
    } else {
      continue;
    }
    if (text.isEmpty()) continue;
    EXPECT_LE(widget->sizeHint().width(), widget->width())
        << name << " \"" << text.toStdString() << "\"";
  }
}

TEST_F(GroupBoxFrameTest, TextsFitTheirControls) {
  TfrmMainCorvane& w = Start();
  w.show();
  ASSERT_DOUBLE_EQ(w.devicePixelRatioF(), ExpectedDevicePixelRatio());
  {
    SCOPED_TRACE("main window");
    ExpectTextsFit(w);
  }
  {
    SCOPED_TRACE("TfrmConfirm");
    TfrmConfirm confirm(&w);
    ExpectTextsFit(confirm);
  }
  {
    SCOPED_TRACE("TfrmSaveCache");
    TfrmSaveCache saveCache(&w);
    ExpectTextsFit(saveCache);
  }
}

// The same frames and texts on a screen of twice the density.
TEST(GroupBoxFrameRatio, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("GroupBoxFrameTest.*", 2, output), 0) << output;
}

}  // namespace
