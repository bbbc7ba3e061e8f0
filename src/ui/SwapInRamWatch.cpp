/*
 * Caches the last reading of swap held in RAM and words it for the hint, the tray and the status
 * bar.
 */
#include "ui/SwapInRamWatch.h"

#include "engine/ProgramSizesText.h"

const SwapInRam& TSwapInRamWatch::Refresh(std::uint64_t swapTotal) {
  // The RAM taken can change while the swap's size does not, so any such swap keeps the reads
  // going. readOnce_ is needed because a first swapTotal of 0 equals the initial swapTotal_.
  if (read_ && (!readOnce_ || swapTotal != swapTotal_ || now_.Any())) {
    now_ = read_();
    readOnce_ = true;
    swapTotal_ = swapTotal;
  }
  return now_;
}

namespace {

// With neither flag set this would say zswap, so callers return early when Any() is false.
QString Kind(const SwapInRam& swap) {
  return swap.Zram && swap.Zswap ? QStringLiteral("zram and zswap")
         : swap.Zram             ? QStringLiteral("zram")
                                 : QStringLiteral("zswap");
}

}  // namespace

QString SwapInRamHint(const SwapInRam& swap) {
  if (!swap.Any()) return QString();
  return QStringLiteral("Swap here is compressed RAM (%1): it takes %2 of RAM now.")
      .arg(Kind(swap), QString::fromStdString(SizeText(swap.RamUsed)));
}

QString SwapInRamTrayLine(const SwapInRam& swap) {
  if (!swap.Any()) return QString();
  return QStringLiteral("Swap in RAM: ") + QString::fromStdString(SizeText(swap.RamUsed));
}

QString SwapInRamStatusLine(const SwapInRam& swap) {
  if (!swap.Any()) return QString();
  return SwapInRamTrayLine(swap) + QStringLiteral(" (") + Kind(swap) + QLatin1Char(')');
}
