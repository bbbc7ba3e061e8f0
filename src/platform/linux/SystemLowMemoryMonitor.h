#pragma once
#include <QObject>

#include "platform/LowMemoryMonitor.h"

// low-memory-monitor (org.freedesktop.LowMemoryMonitor on the system bus), the source
// of GLib's memory monitor and of the desktop portal's warnings. Whether it runs is
// asked once, at construction; its warnings are signals, so listening costs nothing
// between them.
class SystemLowMemoryMonitor : public QObject, public ILowMemoryMonitor {
  Q_OBJECT
 public:
  SystemLowMemoryMonitor();
  bool Present() const override { return present_; }

 private slots:
  void LowMemoryWarning(uchar level);

 private:
  bool present_ = false;
};
