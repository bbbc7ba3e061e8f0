/*
 * Passes each timeout to OnTimer, looked up at that moment; an empty one is skipped.
 */
#include "platform/qt/QtTimer.h"

QtTimer::QtTimer() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setSingleShot(false);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (OnTimer) OnTimer();
  });
}

void QtTimer::Start() { timer_.start(Interval()); }

void QtTimer::Stop() { timer_.stop(); }
