#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/BalloonBuffer.h"
#include "platform/MemorySource.h"
#include "platform/MessagePump.h"
#include "platform/ProcessScanner.h"
#include "platform/SwapInRam.h"
#include "platform/TimerFactory.h"

// What the memory engine needs of the world. The application builds the real set;
// tests build one from fakes. Everything here outlives the engine.
struct EngineServices {
  IMemorySource& Memory;
  ITimerFactory& Timers;
  IMessagePump& Pump;
  std::function<std::unique_ptr<IBalloonBuffer>()> MakeBalloonBuffer;
  // The folder that stands for the Windows directory, where system.ini is kept.
  std::function<std::string()> WindowsFolder;
  // A folder only this user may change, where writes of profile files take turns
  // (TProfileFile::LockFolder); asked at each write, as it may be made on demand.
  // Empty when there is none.
  std::function<std::string()> ProfileLockFolder = [] { return std::string(); };
  // Scans of every process, for the moments that name programs, never for a refresh;
  // none: programs are not named.
  IProcessScanner* ProcessScanner = nullptr;
  // Which swap is compressed RAM, and how much RAM it takes now.
  std::function<SwapInRam()> ReadSwapInRam = [] { return SwapInRam(); };
};
