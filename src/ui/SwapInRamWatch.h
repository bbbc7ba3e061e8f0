#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/SwapInRam.h"

// Which swap is compressed RAM and what it takes, read at the refreshes where that may
// have changed: the first, one where the swap's size changed, and each one while some
// swap is RAM. A machine without such swap reads nothing more at its refreshes.
class TSwapInRamWatch {
 public:
  explicit TSwapInRamWatch(std::function<SwapInRam()> read) : read_(std::move(read)) {}
  const SwapInRam& Refresh(std::uint64_t swapTotal);
  const SwapInRam& Now() const { return now_; }

 private:
  std::function<SwapInRam()> read_;
  SwapInRam now_;
  bool readOnce_ = false;
  std::uint64_t swapTotal_ = 0;
};

// The Pagefile figures' hint for such swap: "Swap here is compressed RAM (zram): it takes
// 120 Mb of RAM now."; empty when there is none.
QString SwapInRamHint(const SwapInRam& swap);
// The tray's line for it, "Swap in RAM: 120 Mb"; empty when there is none.
QString SwapInRamTrayLine(const SwapInRam& swap);
// The hint's one-line form for the status bar, the figure before what would not fit:
// "Swap in RAM: 120 Mb (zram)"; empty when there is none.
QString SwapInRamStatusLine(const SwapInRam& swap);
