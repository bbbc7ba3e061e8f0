#pragma once
#include "platform/EngineServices.h"
#include "platform/linux/LinuxMemorySource.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtProcessScanner.h"
#include "platform/qt/QtTimerFactory.h"

// The engine's real world: this machine's memory, Qt timers and event loop, the
// Linux balloon buffer, and scans of /proc on a worker thread.
class RealEngineServices {
 public:
  RealEngineServices();
  EngineServices Services();

 private:
  LinuxMemorySource memory_;
  QtTimerFactory timers_;
  QtMessagePump pump_;
  // Only members of the memory whose figures are shown count.
  QtProcessScanner scanner_;
};
