#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/BalloonBuffer.h"
#include "platform/MemorySource.h"
#include "platform/MessagePump.h"
#include "platform/TimerFactory.h"

// What the memory engine needs of the world. The application builds the real set;
// tests build one from fakes. Everything here outlives the engine.
struct EngineServices {
  IMemorySource& Memory;
  ITimerFactory& Timers;
  IMessagePump& Pump;
  std::function<std::unique_ptr<IBalloonBuffer>()> MakeBalloonBuffer;
  // A folder only this user may change, where writes of profile files take turns
  // (TProfileFile::LockFolder); asked at each write, as it may be made on demand.
  // Empty when there is none.
  std::function<std::string()> ProfileLockFolder = [] { return std::string(); };
};
