/*
 * Puts off fetching the two extension arrows. standardIcon answers a request for one with an icon
 * whose engine holds a lambda; the first call that needs the picture runs it against the base
 * style, and later calls use the icon kept. Other standard icons come straight from QProxyStyle.
 */
#include "platform/qt/LazyArrowStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

namespace {

// An icon made by its first use; until then it costs a function object.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    // size is in device pixels, but QIcon::pixmap takes it before scaling: 32x32 at scale 2 asks
    // for 16x16 at ratio 2.
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString iconName() override { return Icon().name(); }
  // Even this question makes the icon.
  bool isNull() override { return Icon().isNull(); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  // A copy taken before the first use makes its own icon later.
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  DeferredIconEngine(const DeferredIconEngine&) = default;

  const QIcon& Icon() {
    // A null icon is kept too, so make_ is not run again for it.
    if (!icon_) icon_ = make_();
    return *icon_;
  }

  std::function<QIcon()> make_;
  std::optional<QIcon> icon_;
};

}  // namespace

LazyArrowStyle::LazyArrowStyle(QStyle* base) : QProxyStyle(base) {}

QIcon LazyArrowStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                   const QWidget* widget) const {
  if (standardIcon != SP_ToolBarHorizontalExtensionButton && standardIcon != SP_ToolBarVerticalExtensionButton)
    return QProxyStyle::standardIcon(standardIcon, option, widget);
  // Which way the arrow points depends on the direction at the time of asking; the
  // option and the widget may be gone by the time it is drawn.
  QStyleOption asked;
  // Copies just the QStyleOption part of a derived option; the direction is in it.
  if (option != nullptr) asked = *option;
  else asked.direction = QGuiApplication::layoutDirection();
  return QIcon(new DeferredIconEngine(
      [base = QPointer<QStyle>(baseStyle()), standardIcon, asked, widget = QPointer<const QWidget>(widget)] {
        // If the base style has been destroyed by then, the icon is empty.
        return base ? base->standardIcon(standardIcon, &asked, widget) : QIcon();
      }));
}
