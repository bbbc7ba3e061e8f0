#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QBrush>
#include <QFrame>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "support/PaintLog.h"
#include "support/ScaledRun.h"
#include "ui/FigureLabel.h"
#include "ui/FramedGroupBox.h"

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// What the window shows: its backing store, in device pixels, copied so that it
// outlives the window. (A grab of the offscreen screen in Qt 6.4 is only the window's
// first quarter on a screen scaled by two.)
QImage OnScreen(QWidget& window) {
  QPaintDevice* device = window.backingStore()->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) return {};
  const QImage& store = *static_cast<QImage*>(device);
  return store.format() == QImage::Format_RGB32 ? store.copy() : store.convertToFormat(QImage::Format_RGB32);
}

// A window of 300 x 120 whose figure lies on the ground a case builds; the case returns
// the control the figure goes in.
struct Ground {
  const char* name;
  std::function<QWidget*(QWidget& window)> build;
};

// Odd tiles, so that a ground taken at the wrong offset shows.
QBrush OddTiles() {
  QImage tile(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x)
      tile.setPixelColor(x, y, QColor(30 * x, 200 - 40 * y, (x * y) % 2 ? 255 : 0));
  return QBrush(tile);
}

const Ground kGrounds[] = {
    {"the window", [](QWidget& window) { return &window; }},
    {"a window that fills a pattern",
     [](QWidget& window) {
       QPalette palette = window.palette();
       palette.setBrush(QPalette::Window, OddTiles());
       window.setPalette(palette);
       return &window;
     }},
    {"a group box on a tab page",
     [](QWidget& window) {
       auto* tabs = new QTabWidget(&window);
       tabs->setObjectName("tabs");
       tabs->setGeometry(4, 4, 290, 110);
       auto* page = new QWidget;
       tabs->addTab(page, "Mem Stats");
       auto* box = new FramedGroupBox(page);
       box->setObjectName("box");
       box->setTitle("Memory Stats");
       box->setGeometry(1, 0, 280, 80);
       return static_cast<QWidget*>(box);
     }},
    {"a panel that fills a pattern",
     [](QWidget& window) {
       auto* panel = new QFrame(&window);
       panel->setObjectName("panel");
       panel->setGeometry(10, 10, 280, 100);
       QPalette palette = panel->palette();
       palette.setBrush(QPalette::Window, OddTiles());
       panel->setPalette(palette);
       panel->setAutoFillBackground(true);
       return static_cast<QWidget*>(panel);
     }},
};

// A window of 300 x 120 with a figure on the given ground, shown.
template <typename Label>
std::unique_ptr<QWidget> WindowWith(const Ground& ground, Label*& figure) {
  auto window = std::make_unique<QWidget>();
  window->setObjectName("window");
  window->resize(300, 120);
  figure = new Label(ground.build(*window));
  figure->setObjectName("figure");
  figure->setGeometry(60, 30, 205, 14);
  figure->setText("35328 Kb of 130048 Kb ");
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Settle();
  return window;
}

// What the window shows with a plain label saying text over the same ground, in the
// palette given if any.
QImage PlainLabelShows(const Ground& ground, const char* text, const QPalette* palette = nullptr) {
  QLabel* plain = nullptr;
  const std::unique_ptr<QWidget> reference = WindowWith(ground, plain);
  if (palette != nullptr) reference->setPalette(*palette);
  plain->setText(text);
  Settle();
  return OnScreen(*reference);
}

// A new figure repaints the label alone, and the window shows what it would show with
// a plain label over the same ground, at the screen's density.
TEST(FigureLabel, RepaintsAloneWithThePixelsOfAPlainLabel) {
  for (const Ground& ground : kGrounds) {
    SCOPED_TRACE(ground.name);
    FigureLabel* figure = nullptr;
    const std::unique_ptr<QWidget> window = WindowWith(ground, figure);
    ASSERT_EQ(qRound(figure->devicePixelRatioF()), qRound(ExpectedDevicePixelRatio()));
    EXPECT_TRUE(figure->testAttribute(Qt::WA_OpaquePaintEvent));
    {
      PaintLog log;
      figure->setText("35329 Kb of 130048 Kb ");
      Settle();
      EXPECT_EQ(log.painted, std::set<std::string>{"figure"});
    }

    const QImage shown = OnScreen(*window);
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown.size(), QSize(300, 120) * qRound(ExpectedDevicePixelRatio()));
    EXPECT_EQ(shown, PlainLabelShows(ground, "35329 Kb of 130048 Kb "));
  }
}

TEST(FigureLabelDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("FigureLabel.RepaintsAloneWithThePixelsOfAPlainLabel", 2, output), 0)
      << output;
}

// A new palette changes the ground: the label paints the new one.
TEST(FigureLabel, TakesTheGroundAgainWhenThePaletteChanges) {
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(0x20, 0x60, 0xa0));
  FigureLabel* figure = nullptr;
  const std::unique_ptr<QWidget> window = WindowWith(kGrounds[0], figure);
  window->setPalette(palette);
  Settle();
  const QImage shown = OnScreen(*window);
  const int ratio = qRound(figure->devicePixelRatioF());
  EXPECT_EQ(shown.pixelColor(200 * ratio, 31 * ratio), QColor(0x20, 0x60, 0xa0));
  EXPECT_EQ(shown, PlainLabelShows(kGrounds[0], "35328 Kb of 130048 Kb ", &palette));
}

// The ground is taken only from a paint of the whole label: elsewhere the picture being
// painted still holds the figure shown before.
TEST(FigureLabel, TakesTheGroundOnlyFromAPaintOfAllOfIt) {
  FigureLabel* figure = nullptr;
  const std::unique_ptr<QWidget> window = WindowWith(kGrounds[0], figure);
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(figure, &deactivate);
  window->repaint(QRect(figure->pos(), QSize(20, figure->height())));
  figure->setText("1 Kb");
  Settle();
  EXPECT_EQ(OnScreen(*window), PlainLabelShows(kGrounds[0], "1 Kb"));
}

// Taking the ground leaves alone the windows the window owns: a menu never opened is
// not laid out, which would load its font's shaping tables for nothing.
TEST(FigureLabel, TakingTheGroundLaysOutNoMenu) {
  for (const Ground& ground : kGrounds) {
    SCOPED_TRACE(ground.name);
    QWidget window;
    window.resize(300, 120);
    auto* menu = new QMenu(&window);
    menu->addAction("Copy Stats to Clipboard");
    auto* figure = new FigureLabel(ground.build(window));
    figure->setGeometry(60, 30, 205, 14);
    figure->setText("35328 Kb of 130048 Kb ");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    figure->setText("35329 Kb of 130048 Kb ");
    Settle();
    ASSERT_TRUE(figure->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(menu->testAttribute(Qt::WA_PendingResizeEvent));
  }
}

// A control of its own beneath the figure must paint there: the label is then as any.
TEST(FigureLabel, OverAnotherControlPaintsAsAnyLabel) {
  QWidget window;
  window.resize(300, 120);
  auto* below = new QFrame(&window);
  below->setObjectName("below");
  below->setAutoFillBackground(true);
  below->setGeometry(100, 20, 40, 40);
  auto* figure = new FigureLabel(&window);
  figure->setObjectName("figure");
  figure->setGeometry(60, 30, 205, 14);
  figure->setText("35328 Kb of 130048 Kb ");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Settle();
  EXPECT_FALSE(figure->testAttribute(Qt::WA_OpaquePaintEvent));
  PaintLog log;
  figure->setText("35329 Kb of 130048 Kb ");
  Settle();
  EXPECT_EQ(log.painted.count("below"), 1u);

  // Moved clear of it, it paints its own ground again.
  figure->move(60, 80);
  Settle();
  EXPECT_TRUE(figure->testAttribute(Qt::WA_OpaquePaintEvent));
}

}  // namespace
