/*
 * Takes snapshots of the memory counters into plain fields and starts balloon passes sized from
 * them. SetUnits must run before the first ReadStatus, and so before StartPass, because Divisor
 * starts at 0 and ReadStatus divides by it.
 */
#include "engine/CorvaneU.h"

#include "platform/Rounding.h"

TCorvane::TCorvane(const EngineServices& services)
    : memory_(services.Memory),
      profileLockFolder_(services.ProfileLockFolder),
      windowsFolder_(services.WindowsFolder),
      balloon_(std::make_unique<TBalloon>(services.Timers.CreateTimer(), services.Pump,
                                          services.MakeBalloonBuffer())) {
  ShowPhys = true;
  ShowPage = true;
  HistoryAttached = false;
}

TCorvane::~TCorvane() = default;

// The display amounts keep the old unit until the next ReadStatus.
void TCorvane::SetUnits(bool kilobytes) {
  Kilobytes = kilobytes;
  if (kilobytes) {
    UnitText = " Kb ";
    Divisor = 1024;
  } else {
    UnitText = " Mb ";
    Divisor = 1048576;
  }
}

void TCorvane::ReadStatus(bool withHistorySample) {
  const MemoryCounters c = memory_.Read();
  TotalPhys = c.TotalPhys;
  AvailPhys = c.AvailPhys;
  TotalPage = c.TotalPage;
  AvailPage = c.AvailPage;
  Cache = c.Cache;
  TotalAll = TotalPhys + TotalPage;
  AvailAll = AvailPhys + AvailPage;

  TotalPhysMb = static_cast<std::uint32_t>(TotalPhys >> 20);
  AvailPhysMb = static_cast<std::uint32_t>(AvailPhys >> 20);

  TotalPageU = TotalPage / Divisor;
  TotalPhysU = TotalPhys / Divisor;
  // Summed before dividing, so it can exceed the two parts' sum: 1.5 and 1.5 MiB show as 3, not 2.
  TotalAllU = (TotalPhys + TotalPage) / Divisor;
  AvailPageU = AvailPage / Divisor;
  AvailPhysU = AvailPhys / Divisor;
  AvailAllU = (AvailPhys + AvailPage) / Divisor;

  FreePhysPct = PercentOf(AvailPhys, TotalPhys);
  FreePagePct = TotalPage != 0 ? PercentOf(AvailPage, TotalPage) : 0;
  FreeAllPct = PercentOf(AvailAll, TotalAll);

  // Comes last because the sample takes the percentages just computed.
  if (withHistorySample) HistoryStep();
}

void TCorvane::StartPass(std::uint32_t targetMb) {
  ReadStatus(false);
  // Set before the limits, which SetStart and SetTarget pass on to the bar.
  balloon_->Bar = ProgressBar;
  balloon_->SetStart(0);
  if (targetMb == 0)
    balloon_->SetTarget(TotalPhys + TotalPhys);
  else
    balloon_->SetTarget(static_cast<std::uint64_t>(targetMb) * TBalloon::BytesPerMb);
  // About 48 steps cover physical memory, and about 96 the default target.
  balloon_->Step = TotalPhys / 48;
  balloon_->Start();
}
