#pragma once
#include <QWidget>

#include "platform/RasterCanvas.h"

// The history graph's image control: the engine draws into Picture, kept in the
// screen's device pixels, and the widget shows it. Drawing does not repaint by itself;
// whoever drew calls ShowChanges().
class THistoryImage : public QWidget {
  Q_OBJECT
 public:
  THistoryImage(int width, int height, QWidget* parent = nullptr);

  TRasterCanvas Picture;

  // Repaints only the pixels that changed since the last call; nothing when none did.
  void ShowChanges();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool FChangedWhileHidden = false;
};
