#pragma once
#include <functional>
#include <memory>

#include "platform/BalloonBuffer.h"
#include "platform/MemoryCounters.h"
#include "platform/MessagePump.h"
#include "platform/Timer.h"

// What the memory engine needs of the world. The application builds the real set;
// tests build one from fakes. Everything here outlives the engine.
struct EngineServices {
  IMemorySource& Memory;
  ITimerFactory& Timers;
  IMessagePump& Pump;
  std::function<std::unique_ptr<IBalloonBuffer>()> MakeBalloonBuffer;
};
