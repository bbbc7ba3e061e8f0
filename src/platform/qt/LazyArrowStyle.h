#pragma once
#include <QProxyStyle>

// The application's style with one difference: the arrow a menu bar or tool bar shows
// when its items do not fit is fetched from the style only when it is first drawn.
// Every menu bar makes its arrow button at once, and fetching the arrow reads it with
// Qt's image readers, which load the image format plugins at start (0.4 MiB and
// 2.5 ms here) for a picture that Corvane's fixed-size windows never show.
class LazyArrowStyle : public QProxyStyle {
 public:
  // Builds on base, which it takes over.
  explicit LazyArrowStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
