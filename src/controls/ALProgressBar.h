#pragma once
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <stdexcept>

#include "platform/Colors.h"

// An index outside the range a colour run was asked for.
class ERangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TProgressDirection : std::uint8_t { pdLeftToRight, pdRightToLeft, pdBottomToTop, pdTopToBottom };
enum TBarColorStyle : std::uint8_t { cs1Color, cs2Colors, cs3Colors };

// A gauge: Position between Min and Max uncovers a fixed colour field (one colour,
// a gradient or a tiled picture); the part not reached shows BackgroundColor.
// Every paint is composed on FrameBitmap and copied in one step. The gradient
// lives in CacheBitmap, which only a change of Position reuses: that change comes
// at every statistics refresh, and a rebuild costs three MulDiv per line.
class TALProgressBar : public QWidget {
  Q_OBJECT
 public:
  explicit TALProgressBar(QWidget* parent = nullptr);
  ~TALProgressBar() override;

  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);
  // A null image is the empty picture; assigning copies the picture.
  const QImage& BarBitmap() const { return FBarBitmap; }
  void SetBarBitmap(const QImage& value);
  TColor BarColor1() const { return FBarColor1; }
  void SetBarColor1(TColor value);
  TColor BarColor2() const { return FBarColor2; }
  void SetBarColor2(TColor value);
  TColor BarColor3() const { return FBarColor3; }
  void SetBarColor3(TColor value);
  TBarColorStyle BarColorStyle() const { return FBarColorStyle; }
  void SetBarColorStyle(TBarColorStyle value);
  TColor BorderColor1() const { return FBorderColor1; }
  void SetBorderColor1(TColor value);
  TColor BorderColor2() const { return FBorderColor2; }
  void SetBorderColor2(TColor value);
  TProgressDirection Direction() const { return FDirection; }
  void SetDirection(TProgressDirection value);
  std::int32_t Max() const { return FMax; }
  void SetMax(std::int32_t value);
  std::int32_t Min() const { return FMin; }
  void SetMin(std::int32_t value);
  std::int32_t Position() const { return FPosition; }
  // A value equal to Position or outside Min..Max is ignored; a new one is told to
  // assistive technology as a value change.
  void SetPosition(std::int32_t value);
  const QString& PosTextPrefix() const { return FPosTextPrefix; }
  void SetPosTextPrefix(const QString& value);
  const QString& PosTextSuffix() const { return FPosTextSuffix; }
  void SetPosTextSuffix(const QString& value);
  // The position text: PosTextPrefix, Position, PosTextSuffix.
  QString PosText() const;
  bool ShowBorder() const { return FShowBorder; }
  void SetShowBorder(bool value);
  bool ShowPosText() const { return FShowPosText; }
  void SetShowPosText(bool value);
  // The text colour of Font; a change repaints at once, as a font change does.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor value);

  // The colour of line k of a run of n lines from start to end (k from 1 to n).
  // Throws ERangeError for k outside 1..n.
  TColor GradientColor(TColor start, TColor end, int k, int n) const;
  // A TColor as RGB, system colours through this gauge's palette.
  TColor ColorToRGB(TColor color) const;

  // Composes the frame and shows at once the part of it that changed.
  void Paint();

  const QImage& FrameBitmap() const;
  const QImage& CacheBitmap() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ComposePending() const;
  // rebuild: the bar picture is made afresh (else the cache is reused where it fits).
  void ComposeFrame(bool rebuild);
  void DrawBar(bool rebuild);
  void BuildGradient();
  void TileBarBitmap();
  void DrawBorder();
  void DrawPosText();

  TColor FBackgroundColor = clBtnFace;
  QImage FBarBitmap;
  TColor FBarColor1 = clGreen;
  TColor FBarColor2 = clYellow;
  TColor FBarColor3 = clRed;
  TBarColorStyle FBarColorStyle = cs3Colors;
  TColor FBorderColor1 = clBtnShadow;
  TColor FBorderColor2 = clBtnHighlight;
  TProgressDirection FDirection = pdLeftToRight;
  std::int32_t FMax = 100;
  std::int32_t FMin = 0;
  std::int32_t FPosition = 0;
  QString FPosTextPrefix;
  QString FPosTextSuffix = QStringLiteral("%");
  bool FShowBorder = true;
  bool FShowPosText = true;
  TColor FFontColor = 0x80000008;  // clWindowText

  QImage FFrameBitmap;
  QImage FCacheBitmap;
  QFont FFrameFont;
  bool RebuildCache = true;
  // Set while Paint's own composed frame is being copied to the screen.
  bool FFrameComposed = false;
  // Paints skipped while hidden: the frame is out of date, and the cache too if any of
  // them was to rebuild it.
  bool FComposePending = false;
  bool FPendingRebuild = false;
};
