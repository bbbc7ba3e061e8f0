/*
 * Makes a new QtTimer on each call, owned by the caller.
 */
#pragma once
#include <memory>

#include "platform/TimerFactory.h"
#include "platform/qt/QtTimer.h"

class QtTimerFactory : public ITimerFactory {
 public:
  std::unique_ptr<TTimer> CreateTimer() override { return std::make_unique<QtTimer>(); }
};
