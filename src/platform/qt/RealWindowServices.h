#pragma once
#include <QGuiApplication>

#include "platform/SteadyClock.h"
#include "platform/WindowServices.h"
#include "platform/linux/CurrentFolder.h"
#include "platform/linux/DisplayProbe.h"
#include "platform/linux/DesktopNotifier.h"
#include "platform/linux/LogindPower.h"
#include "platform/linux/OwnExecutable.h"
#include "platform/linux/SystemLowMemoryMonitor.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtModalRunner.h"
#include "platform/qt/QtUrlOpener.h"

// The main window's real world: the system clipboard, the desktop's URL handlers,
// logind, Qt's modal loops, the desktop's notifications, low-memory-monitor, the
// help viewer built by the application, which must outlive this set, and what the
// running Qt platform allows of window placement.
class RealWindowServices {
 public:
  explicit RealWindowServices(IHelpViewer& help) : help_(help) {}
  WindowServices Services() {
    return WindowServices{clipboard_, urls_, help_, power_, modal_, clock_, notifier_, monitor_,
                          KnowsWindowPosition(QGuiApplication::platformName().toStdString()),
                          OwnExecutablePath(), CurrentFolder()};
  }

 private:
  QtClipboard clipboard_;
  QtUrlOpener urls_;
  IHelpViewer& help_;
  LogindPower power_;
  QtModalRunner modal_;
  SteadyClock clock_;
  DesktopNotifier notifier_;
  SystemLowMemoryMonitor monitor_;
};
