#pragma once
#include <memory>

#include "platform/Timer.h"

// Makes the timers an engine or window needs, so tests can hand in manual ones.
class ITimerFactory {
 public:
  virtual ~ITimerFactory() = default;
  virtual std::unique_ptr<TTimer> CreateTimer() = 0;
};
