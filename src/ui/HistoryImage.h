#pragma once
#include <QWidget>

#include "platform/RasterCanvas.h"

// The history graph's image control: the engine draws into Picture, kept in the
// screen's device pixels, and the widget shows it. Drawing does not repaint by itself;
// whoever drew calls ShowChanges().
class THistoryImage : public QWidget {
  Q_OBJECT
  // The picture's size, set once by the form that places the image.
  Q_PROPERTY(QSize pictureSize READ pictureSize WRITE setPictureSize)
 public:
  explicit THistoryImage(QWidget* parent = nullptr);
  THistoryImage(int width, int height, QWidget* parent = nullptr);

  TRasterCanvas Picture;

  QSize pictureSize() const { return {Picture.Width(), Picture.Height()}; }
  // A new white picture of that size, in the screen's device pixels.
  void setPictureSize(const QSize& size);

  // Repaints only the pixels that changed since the last call; nothing when none did.
  void ShowChanges();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool FChangedWhileHidden = false;
};
