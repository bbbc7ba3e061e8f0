/*
 * Checks the gauge by reading pixels back from the two images it exposes: the cache, which holds
 * the bar drawn over the whole area, and the frame, which joins the filled part of that cache with
 * background, border and text. A typical test builds a Gauge, changes it through setters and
 * compares pixels with colours or lengths worked out by hand. Others compare QImage cache keys or
 * count paint events to tell a reused image from a rebuilt one. The density test works in device
 * pixels.
 */
#include "controls/ALProgressBar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <QPalette>
#include <functional>
#include <string>

#include "controls/SystemColors.h"
#include "support/ScaledRun.h"

namespace {

TColor Pixel(const QImage& image, int x, int y) { return FromQColor(image.pixelColor(x, y)); }

constexpr TColor kFace = 0x030201;       // what clBtnFace resolves to in these tests
constexpr TColor kShadow = 0x302010;     // clBtnShadow
constexpr TColor kHighlight = 0xDCD2C8;  // clBtnHighlight

// A gauge of the given size with a known palette and no position text.
struct Gauge {
  explicit Gauge(int w, int h) {
    // The gauge's default background and border are system colours looked up in the palette:
    // Button gives clBtnFace, Dark clBtnShadow and Light clBtnHighlight. Three distinct values let
    // a pixel tell which one was used.
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Button, ToQColor(kFace));
    palette.setColor(QPalette::Dark, ToQColor(kShadow));
    palette.setColor(QPalette::Light, ToQColor(kHighlight));
    bar.setPalette(palette);
    bar.resize(w, h);
    // Glyphs would cover bar and background pixels that the tests compare one by one.
    bar.SetShowPosText(false);
  }
  const QImage& Frame() const { return bar.FrameBitmap(); }
  TALProgressBar bar;
};

// Counts the widget's paint events.
struct PaintCounter : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

}  // namespace

TEST(ALProgressBar, StartsWithDocumentedValues) {
  TALProgressBar bar;
  EXPECT_EQ(bar.BackgroundColor(), clBtnFace);
  EXPECT_TRUE(bar.BarBitmap().isNull());
  EXPECT_EQ(bar.BarColor1(), clGreen);
  EXPECT_EQ(bar.BarColor2(), clYellow);
  EXPECT_EQ(bar.BarColor3(), clRed);
  EXPECT_EQ(bar.BarColorStyle(), cs3Colors);
  EXPECT_EQ(bar.BorderColor1(), clBtnShadow);
  EXPECT_EQ(bar.BorderColor2(), clBtnHighlight);
  EXPECT_EQ(bar.Direction(), pdLeftToRight);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.PosTextPrefix(), "");
  EXPECT_EQ(bar.PosTextSuffix(), "%");
  EXPECT_TRUE(bar.ShowBorder());
  EXPECT_TRUE(bar.ShowPosText());
  EXPECT_EQ(bar.width(), 200);
  EXPECT_EQ(bar.height(), 20);
}

// The border takes one pixel on each side, so 255 of the 257 columns can fill: 1 to 128 with bar,
// 129 to 255 with background. Bar pixels are expected at the same coordinates in frame and cache.
TEST(ALProgressBar, HalfOf257ColumnsShowsBarThenBackground) {
  Gauge g(257, 13);
  g.bar.SetPosition(50);  // L = 255, F = Round(127.5) = 128
  const QImage& cache = g.bar.CacheBitmap();
  ASSERT_EQ(cache.size(), QSize(257, 13));
  for (int y = 1; y <= 11; ++y) {
    for (int x = 1; x <= 128; ++x) ASSERT_EQ(Pixel(g.Frame(), x, y), Pixel(cache, x, y)) << x << "," << y;
    for (int x = 129; x <= 255; ++x) ASSERT_EQ(Pixel(g.Frame(), x, y), kFace) << x << "," << y;
  }
}

// The gradient is spread over all 257 columns, those under the border included. The first run
// takes 128 of them, 0 to 127, and the second the other 129, so yellow ends one run and begins the
// next.
TEST(ALProgressBar, ThreeColourGradientMeetsItsColoursExactly) {
  Gauge g(257, 13);
  g.bar.SetPosition(100);
  const QImage& cache = g.bar.CacheBitmap();
  EXPECT_EQ(Pixel(cache, 0, 5), clGreen);
  EXPECT_EQ(Pixel(cache, 127, 5), clYellow);
  EXPECT_EQ(Pixel(cache, 128, 5), clYellow);
  EXPECT_EQ(Pixel(cache, 256, 5), clRed);
  // Line 65 of the first run of 128: red 0 + MulDiv(64, 255, 127) = 129 (128.5 rounded up),
  // green 128 + MulDiv(64, 127, 127) = 192.
  EXPECT_EQ(Pixel(cache, 64, 5), RGBColor(129, 192, 0));

  g.bar.SetDirection(pdRightToLeft);
  EXPECT_EQ(Pixel(g.bar.CacheBitmap(), 0, 5), clRed);
  EXPECT_EQ(Pixel(g.bar.CacheBitmap(), 128, 5), clYellow);
  EXPECT_EQ(Pixel(g.bar.CacheBitmap(), 256, 5), clGreen);
}

// Colour changes only along the direction, so the fixed coordinate of each point, 3 or 5, is
// arbitrary. The far end of the 30 by 20 gauge is column 29 or row 19 when the bar starts at 0,
// and it must carry the second colour with cs2Colors and the third with cs3Colors.
TEST(ALProgressBar, GradientRunsAlongTheDirection) {
  struct Case {
    TProgressDirection direction;
    TBarColorStyle style;
    QPoint origin, farEnd;  // the pixel where the bar starts and the one a full bar reaches
    TColor last;
  };
  const Case cases[] = {
      {pdLeftToRight, cs2Colors, {0, 3}, {29, 3}, clYellow},
      {pdRightToLeft, cs2Colors, {29, 3}, {0, 3}, clYellow},
      {pdTopToBottom, cs2Colors, {5, 0}, {5, 19}, clYellow},
      {pdBottomToTop, cs2Colors, {5, 19}, {5, 0}, clYellow},
      {pdTopToBottom, cs3Colors, {5, 0}, {5, 19}, clRed},
      {pdBottomToTop, cs3Colors, {5, 19}, {5, 0}, clRed},
  };
  for (const Case& c : cases) {
    Gauge g(30, 20);
    g.bar.SetBarColorStyle(c.style);
    g.bar.SetDirection(c.direction);
    const QImage& cache = g.bar.CacheBitmap();
    EXPECT_EQ(Pixel(cache, c.origin.x(), c.origin.y()), clGreen) << c.direction << "/" << c.style;
    EXPECT_EQ(Pixel(cache, c.farEnd.x(), c.farEnd.y()), c.last) << c.direction << "/" << c.style;
  }
}

TEST(ALProgressBar, BackgroundRectangleLiesAtTheFarEndOfEachDirection) {
  // 20 x 10 with border, range 0..10 at 4: horizontal L = 18, F = 7, R = 11;
  // vertical L = 8, F = Round(3.2) = 3, R = 5. Rectangles are right/bottom exclusive.
  struct Case {
    TProgressDirection direction;
    QRect background;
  };
  // A QRect made from two points contains both of them. Left to right, the bar fills columns 1 to
  // 7 and the background 8 to 18, which is R = 11 columns; bottom to top, rows 6 to 8 are bar and
  // 1 to 5 background.
  const Case cases[] = {
      {pdLeftToRight, QRect(QPoint(8, 1), QPoint(18, 8))},
      {pdRightToLeft, QRect(QPoint(1, 1), QPoint(11, 8))},
      {pdBottomToTop, QRect(QPoint(1, 1), QPoint(18, 5))},
      {pdTopToBottom, QRect(QPoint(1, 4), QPoint(18, 8))},
  };
  for (const Case& c : cases) {
    Gauge g(20, 10);
    g.bar.SetBarColorStyle(cs1Color);
    g.bar.SetBarColor1(clRed);
    g.bar.SetBackgroundColor(clBlue);
    g.bar.SetBorderColor1(clBlack);
    g.bar.SetBorderColor2(clWhite);
    g.bar.SetMax(10);
    g.bar.SetDirection(c.direction);
    g.bar.SetPosition(4);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) {
        // Top and left are asked first, so the corners at (19, 0) and (0, 9), shared with the
        // right and bottom edges, belong to BorderColor1.
        const bool ring = x == 0 || y == 0 || x == 19 || y == 9;
        const TColor expected = ring ? (x == 0 || y == 0 ? clBlack : clWhite)
                                : c.background.contains(x, y) ? clBlue
                                                              : clRed;
        ASSERT_EQ(Pixel(g.Frame(), x, y), expected) << "direction " << c.direction << " at " << x << "," << y;
      }
    }
  }
}

TEST(ALProgressBar, BorderIsASunkenFrameInPaletteColours) {
  Gauge g(6, 4);
  g.bar.SetPosition(30);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(Pixel(g.Frame(), x, 0), kShadow) << "top " << x;
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Pixel(g.Frame(), 0, y), kShadow) << "left " << y;
  for (int x = 1; x < 6; ++x) EXPECT_EQ(Pixel(g.Frame(), x, 3), kHighlight) << "bottom " << x;
  for (int y = 1; y < 4; ++y) EXPECT_EQ(Pixel(g.Frame(), 5, y), kHighlight) << "right " << y;

  // A new palette is used at the next paint.
  QPalette palette = g.bar.palette();
  palette.setColor(QPalette::Dark, QColor(9, 9, 9));
  g.bar.setPalette(palette);
  g.bar.Paint();
  EXPECT_EQ(Pixel(g.Frame(), 0, 0), RGBColor(9, 9, 9));
}

// With the border off, all 10 columns count towards the filled length, so 30 % fills columns 0 to
// 2, and the outermost rows and columns are compared too.
TEST(ALProgressBar, WithoutBorderBarAndBackgroundReachTheEdges) {
  Gauge g(10, 4);
  g.bar.SetBarColorStyle(cs1Color);
  g.bar.SetBarColor1(clRed);
  g.bar.SetShowBorder(false);
  g.bar.SetPosition(30);  // L = 10, F = 3
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Pixel(g.Frame(), x, y), x < 3 ? clRed : kFace) << x << "," << y;
}

// A position left outside the range by a later SetMin or SetMax must not draw outside the inner
// area: 40 in 50..100 would work out at -1.6 of 8 columns and 80 in 0..50 at 12.8, and the bar
// shows 0 and 8.
TEST(ALProgressBar, FilledLengthAtTheEndsOfTheRange) {
  struct Case {
    const char* name;
    std::function<void(TALProgressBar&)> set;
    int barColumns;  // of the 8 inner columns
  };
  const Case cases[] = {
      {"Position at Min", [](TALProgressBar& b) { b.SetPosition(0); }, 0},
      {"Position at Max", [](TALProgressBar& b) { b.SetPosition(100); }, 8},
      {"Min raised above Position",
       [](TALProgressBar& b) {
         b.SetPosition(40);
         b.SetMin(50);
       },
       0},
      {"Max lowered under Position",
       [](TALProgressBar& b) {
         b.SetPosition(80);
         b.SetMax(50);
       },
       8},
  };
  for (const Case& c : cases) {
    Gauge g(10, 3);
    g.bar.SetBarColorStyle(cs1Color);
    g.bar.SetBarColor1(clRed);
    // A new gauge stands at 0 already, so the case that sets 0 needs another position first to be
    // a real change.
    g.bar.SetPosition(1);
    c.set(g.bar);
    for (int x = 1; x <= 8; ++x)
      EXPECT_EQ(Pixel(g.Frame(), x, 1), x <= c.barColumns ? clRed : kFace) << c.name << " column " << x;
  }
}

TEST(ALProgressBar, PositionOutsideRangeOrUnchangedIsIgnoredAndPaintsNothing) {
  Gauge g(40, 10);
  g.bar.show();
  // Let the window be exposed; its first paint request is not counted.
  for (int i = 0; i < 20 && !g.bar.windowHandle()->isExposed(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(g.bar.windowHandle()->isExposed());
  QCoreApplication::processEvents();
  PaintCounter counter;
  g.bar.installEventFilter(&counter);
  g.bar.SetPosition(30);
  ASSERT_EQ(counter.paints, 1);  // a change paints at once, not later
  // A QImage gets a new cache key when its content is changed or replaced, so an equal key later
  // shows that no frame was composed in between.
  const qint64 frame = g.Frame().cacheKey();

  for (int refused : {30, 101, -1}) {
    g.bar.SetPosition(refused);
    EXPECT_EQ(g.bar.Position(), 30) << refused;
  }
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(g.Frame().cacheKey(), frame);

  // Both ends of the range are accepted, and two changes in a row without event processing give
  // two paints, 1 + 2 = 3; a request merely queued would not have arrived yet.
  g.bar.SetPosition(100);
  g.bar.SetPosition(0);
  EXPECT_EQ(g.bar.Position(), 0);
  EXPECT_EQ(counter.paints, 3);
}

TEST(ALProgressBar, OnlyAPositionChangeReusesTheCache) {
  Gauge g(50, 10);
  g.bar.SetPosition(10);
  const qint64 built = g.bar.CacheBitmap().cacheKey();
  g.bar.SetPosition(60);
  EXPECT_EQ(g.bar.CacheBitmap().cacheKey(), built);

  const std::pair<const char*, std::function<void(TALProgressBar&)>> setters[] = {
      {"BackgroundColor", [](TALProgressBar& b) { b.SetBackgroundColor(clNavy); }},
      {"BarColor1", [](TALProgressBar& b) { b.SetBarColor1(clBlue); }},
      {"BarColor2", [](TALProgressBar& b) { b.SetBarColor2(clBlue); }},
      {"BarColor3", [](TALProgressBar& b) { b.SetBarColor3(clBlue); }},
      {"BarColorStyle", [](TALProgressBar& b) { b.SetBarColorStyle(cs2Colors); }},
      {"BorderColor1", [](TALProgressBar& b) { b.SetBorderColor1(clBlue); }},
      {"Direction", [](TALProgressBar& b) { b.SetDirection(pdTopToBottom); }},
      {"Max", [](TALProgressBar& b) { b.SetMax(200); }},
      {"Min", [](TALProgressBar& b) { b.SetMin(5); }},
      {"PosTextSuffix", [](TALProgressBar& b) { b.SetPosTextSuffix(" %"); }},
      {"ShowBorder", [](TALProgressBar& b) { b.SetShowBorder(false); }},
      {"font", [](TALProgressBar& b) { b.setFont(QFont("Liberation Sans", 14)); }},
      {"a paint request", [](TALProgressBar& b) { b.grab(); }},
  };
  // The setters pile up on one gauge, so the key is read afresh before each. By the end the
  // direction is top to bottom, which puts BarColor1, now blue, in row 0.
  for (const auto& [name, set] : setters) {
    const qint64 before = g.bar.CacheBitmap().cacheKey();
    set(g.bar);
    EXPECT_NE(g.bar.CacheBitmap().cacheKey(), before) << name;
  }
  // The changed colour shows in the rebuilt gradient.
  EXPECT_EQ(Pixel(g.bar.CacheBitmap(), 5, 0), clBlue);
}

// A hidden gauge composes its frame when it is looked at or shown: a rebuild asked for
// while it was hidden holds through a later position change, which alone would reuse
// the cache, and the gauge shows that frame once shown.
TEST(ALProgressBar, ChangesWhileHiddenAreNotLost) {
  Gauge g(50, 10);
  g.bar.SetBarColorStyle(cs2Colors);
  g.bar.SetBarColor1(clRed);
  g.bar.SetPosition(100);
  // Reading the cache here builds it in red, so an outdated image exists that the position change
  // below could wrongly reuse.
  ASSERT_EQ(Pixel(g.bar.CacheBitmap(), 0, 5), clRed);
  g.bar.SetBarColor1(clBlue);
  g.bar.SetPosition(90);
  EXPECT_EQ(Pixel(g.bar.CacheBitmap(), 0, 5), clBlue);
  const TColor blueStart = Pixel(g.bar.CacheBitmap(), 1, 5);
  EXPECT_EQ(Pixel(g.Frame(), 1, 5), blueStart);

  g.bar.SetBarColor1(clNavy);
  g.bar.SetPosition(80);
  g.bar.show();
  const TColor shown = Pixel(g.bar.grab().toImage(), 1, 5);
  EXPECT_NE(shown, blueStart);
  EXPECT_EQ(shown, Pixel(g.Frame(), 1, 5));
  EXPECT_EQ(Pixel(g.bar.CacheBitmap(), 0, 5), clNavy);
}

TEST(ALProgressBar, BarBitmapIsTiledFromTopLeftUntilEmptied) {
  Gauge g(10, 5);
  // Each of the tile's six pixels has its own colour, which identifies it after tiling: frame
  // pixel (4, 3) comes from tile pixel (1, 1) and must be (10, 150, 7).
  QImage tile(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) tile.setPixelColor(x, y, QColor(10 * x, 100 + 50 * y, 7));
  g.bar.SetShowBorder(false);
  g.bar.SetBarColorStyle(cs1Color);
  g.bar.SetDirection(pdRightToLeft);  // tiling ignores the direction
  g.bar.SetBarBitmap(tile);
  tile.fill(Qt::white);  // the gauge keeps its own copy
  g.bar.SetPosition(100);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(Pixel(g.Frame(), x, y), RGBColor(10 * (x % 3), 100 + 50 * (y % 2), 7)) << x << "," << y;

  g.bar.SetBarBitmap(QImage());
  g.bar.SetBarColor1(clRed);
  EXPECT_EQ(Pixel(g.Frame(), 4, 2), clRed);
}

TEST(ALProgressBar, PositionTextFollowsFontColourAtOnce) {
  Gauge g(120, 30);
  g.bar.SetBarColorStyle(cs1Color);
  g.bar.SetBackgroundColor(clWhite);
  g.bar.SetShowPosText(true);
  g.bar.SetPosTextPrefix("=");
  g.bar.SetFontColor(clRed);
  // Only exact matches count; edge pixels blended by antialiasing do not. The bar cannot add any,
  // since the position is still 0.
  const auto count = [&](TColor colour) {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) n += Pixel(g.Frame(), x, y) == colour;
    return n;
  };
  EXPECT_GT(count(clRed), 0);
  g.bar.SetFontColor(clBlue);
  EXPECT_EQ(count(clRed), 0);
  EXPECT_GT(count(clBlue), 0);
  // Centred: the text's left and right margins differ by at most a pixel or two.
  int left = 120, right = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if (Pixel(g.Frame(), x, y) != clWhite && x > 0 && y > 0 && x < 119 && y < 29) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // Without text the starting values 120 and -1 remain and fail here. Margins are then measured
  // from the inner columns 1 and 118: text from 50 to 69 would leave 49 on both sides.
  ASSERT_LT(left, right);
  EXPECT_LE(std::abs((left - 1) - (118 - right)), 3);
}

TEST(ALProgressBar, GradientColorRefusesIndexOutsideItsRun) {
  TALProgressBar bar;
  for (int k : {0, 6, -1}) {
    try {
      bar.GradientColor(clBlack, clWhite, k, 5);
      ADD_FAILURE() << "no error for " << k;
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), "ColorIndex can't be less than 1 or greater than 5");
    }
  }
  // Indexes count from 1: colour k of n is the first colour plus MulDiv(k - 1, difference, n - 1)
  // in each channel, so 1 and n give the end colours exactly.
  EXPECT_EQ(bar.GradientColor(clBlack, clWhite, 1, 5), clBlack);
  EXPECT_EQ(bar.GradientColor(clBlack, clWhite, 5, 5), clWhite);
  // In a run of one, n - 1 is 0 and there is no step to take; the first colour is the answer.
  EXPECT_EQ(bar.GradientColor(clRed, clBlue, 1, 1), clRed);
  // Falling channels round halves away from zero too: 255 + MulDiv(1, -255, 2) = 255 - 128.
  EXPECT_EQ(bar.GradientColor(clWhite, clBlack, 2, 3), RGBColor(127, 127, 127));
}

// The gauge at the screen's density: bitmaps in device pixels, so the edge between bar
// and background is a clean step of whole device pixels and the text is drawn at the
// full resolution, not scaled up from the control's pixels.
TEST(ALProgressBarDensity, DrawsAtTheDevicePixelRatio) {
  const int ratio = qRound(ExpectedDevicePixelRatio());
  Gauge g(100, 13);
  ASSERT_EQ(qRound(g.bar.devicePixelRatioF()), ratio);
  g.bar.SetShowBorder(false);
  g.bar.SetBarColorStyle(cs2Colors);
  g.bar.SetBarColor1(clRed);
  g.bar.SetBarColor2(clBlue);
  g.bar.SetBackgroundColor(clWhite);
  g.bar.SetPosition(50);
  const QImage shown = g.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(100, 13) * ratio);
  EXPECT_EQ(g.Frame().size(), QSize(100, 13) * ratio);
  EXPECT_EQ(g.Frame().devicePixelRatio(), ratio);

  // Half of the 100 columns is bar, so at ratio 2 the edge lies at device column 100. The gradient
  // spans the full width, which makes the last bar column colour 50 of 100, a mixture of red and
  // blue.
  const int edge = 50 * ratio;
  for (int y = 0; y < shown.height(); ++y) {
    // The bar's last column is the gradient's end colour, the next one the background.
    EXPECT_EQ(Pixel(shown, edge - 1, y), g.bar.GradientColor(clRed, clBlue, 50, 100)) << y;
    for (int x = edge; x < shown.width(); ++x) ASSERT_EQ(Pixel(shown, x, y), clWhite) << x << "," << y;
  }
  // Each of the control's pixels is ratio × ratio device pixels of one colour.
  for (int x = 0; x < edge; x += ratio)
    for (int dx = 0; dx < ratio; ++dx) ASSERT_EQ(Pixel(shown, x + dx, 5 * ratio), Pixel(shown, x, 5 * ratio)) << x;

  // Text drawn at the device's resolution has detail finer than a control pixel.
  if (ratio > 1) {
    g.bar.SetShowPosText(true);
    g.bar.SetBackgroundColor(clWhite);
    g.bar.SetPosition(0);
    const QImage text = g.bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Counts blocks of ratio by ratio pixels that are not of one colour; text enlarged from
    // control pixels would give none. At ratio 2, d = 1, 2, 3 visits (1, 0), (0, 1) and (1, 1) and
    // compares each with the corner (0, 0).
    int fineBlocks = 0;
    for (int y = 0; y + ratio <= text.height(); y += ratio)
      for (int x = 0; x + ratio <= text.width(); x += ratio)
        for (int d = 1; d < ratio * ratio; ++d)
          if (text.pixel(x + d % ratio, y + d / ratio) != text.pixel(x, y)) {
            ++fineBlocks;
            break;
          }
    EXPECT_GT(fineBlocks, 0);
  }
}

// Runs the test above once more at a ratio of 2, where its fine-text check applies. The test's
// name is a plain string here, so it has to follow a rename; the collected output is shown on
// failure.
TEST(ALProgressBarDensity, AtRatioTwo) {
  std::string output;
  EXPECT_EQ(RunThisProgramScaled("ALProgressBarDensity.DrawsAtTheDevicePixelRatio", 2, output), 0)
      << output;
}
