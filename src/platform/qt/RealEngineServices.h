#pragma once
#include "platform/EngineServices.h"
#include "platform/linux/LinuxMemorySource.h"
#include "platform/qt/QtMessagePump.h"
#include "platform/qt/QtTimerFactory.h"

// The engine's real world: this machine's memory, Qt timers and event loop, and
// the Linux balloon buffer.
class RealEngineServices {
 public:
  EngineServices Services();

 private:
  LinuxMemorySource memory_;
  QtTimerFactory timers_;
  QtMessagePump pump_;
};
