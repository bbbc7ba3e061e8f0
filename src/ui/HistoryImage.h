#pragma once
#include <QWidget>

#include "platform/RasterCanvas.h"

// The history graph's image control: the engine draws into Picture, and the widget
// shows it. Drawing does not repaint by itself; whoever drew calls update().
class THistoryImage : public QWidget {
  Q_OBJECT
 public:
  THistoryImage(int width, int height, QWidget* parent = nullptr);

  TRasterCanvas Picture;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
