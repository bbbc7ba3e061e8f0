#pragma once
#include <functional>

// A window-message style timer: Enabled, Interval, OnTimer. Setting Enabled to the
// value it already has does nothing; enabling starts a fresh interval.
class TTimer {
 public:
  virtual ~TTimer() = default;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (value)
      Start();
    else
      Stop();
  }

  int Interval() const { return interval_; }
  // Changing the interval of a running timer restarts it, so the next event comes
  // one new interval after the change.
  void SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (enabled_) {
      Stop();
      Start();
    }
  }

  std::function<void()> OnTimer;

 protected:
  virtual void Start() = 0;
  virtual void Stop() = 0;

 private:
  bool enabled_ = false;
  int interval_ = 1000;
};
