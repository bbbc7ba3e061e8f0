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
