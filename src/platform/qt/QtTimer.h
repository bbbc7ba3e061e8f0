#pragma once
#include <QTimer>

#include "platform/Timer.h"

// TTimer over a precise QTimer. Qt never re-enters a timer's own handler.
class QtTimer : public TTimer {
 public:
  QtTimer();

 protected:
  void Start() override;
  void Stop() override;

 private:
  QTimer timer_;
};

class QtTimerFactory : public ITimerFactory {
 public:
  std::unique_ptr<TTimer> CreateTimer() override { return std::make_unique<QtTimer>(); }
};
