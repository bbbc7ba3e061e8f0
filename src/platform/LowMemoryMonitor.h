#pragma once
#include <functional>

// The system's own low-memory monitor, the one the rest of the desktop listens to.
class ILowMemoryMonitor {
 public:
  virtual ~ILowMemoryMonitor() = default;
  // Whether the monitor runs now: it may start or stop while Corvane runs.
  virtual bool Present() const = 0;
  // Runs for each warning the monitor sends, with its level: 50 low, 100 medium,
  // 255 critical. The monitor never says when memory is fine again.
  std::function<void(int level)> OnWarning;
};
