#include "engine/BalloonU.h"

#include <algorithm>

TBalloon::TBalloon(std::unique_ptr<TTimer> tickTimer, IMessagePump& pump,
                   std::unique_ptr<IBalloonBuffer> buffer)
    : Buffer(std::move(buffer)), TickTimer(std::move(tickTimer)), pump_(pump) {
  Busy = false;
  Aborted = false;
  TickTimer->SetEnabled(false);
  TickTimer->SetInterval(TickIntervalMs);
  TickTimer->OnTimer = [this] { Tick(); };
}

// Destroying a balloon mid-pass is made safe by stopping its timer first and
// giving the bytes back.
TBalloon::~TBalloon() {
  TickTimer->SetEnabled(false);
  TickTimer->OnTimer = nullptr;
  Buffer->Release();
}

void TBalloon::Abort() { Aborted = true; }

void TBalloon::SetTarget(std::uint64_t bytes) {
  Target = bytes;
  if (Bar) Bar->SetMax(ToMb(bytes));
}

void TBalloon::SetStart(std::uint64_t bytes) {
  StartSize = bytes;
  if (Bar) Bar->SetMin(ToMb(bytes));
}

void TBalloon::Start() {
  Aborted = false;
  Failed = false;
  StoppedByReserve = false;
  Held = 0;
  Size = StartSize;
  // The last step may pass the target; reserve for it too so growth never remaps.
  Buffer->Reserve((Target > Size ? Target : Size) + Step);
  Busy = true;
  if (Bar) Bar->SetPosition(ToMb(Size));
  TickTimer->SetEnabled(true);
}

void TBalloon::Tick() {
  pump_.ProcessMessages();
  // A nested tick run by the pump may have ended the pass already.
  if (!Busy) return;
  TickTimer->SetEnabled(false);

  if (Failed)
    Failed = false;
  else
    Size += Step;

  try {
    // A step can be hundreds of MiB; written in slices with pending events served
    // between them, it leaves the window answering and Esc stops it early.
    for (std::uint64_t written = Buffer->Size(); written < Size;) {
      written = std::min(Size, written + SliceBytes);
      Buffer->Resize(written);
      if (written >= Size) break;
      pump_.ProcessMessages();
      if (Aborted) break;
    }
  } catch (const SafetyReserveError&) {
    Failed = true;
    StoppedByReserve = true;
  } catch (const std::exception&) {
    Failed = true;
  }

  if (!Failed && Bar) Bar->SetPosition(ToMb(Size));

  if (Size >= Target || Failed || Aborted) {
    EndPass();
  } else {
    if (Bar) Bar->Invalidate();
    TickTimer->SetEnabled(true);
  }
}

void TBalloon::EndPass() {
  TickTimer->SetEnabled(false);
  if (Bar) Bar->SetPosition(ToMb(Target));
  Held = Buffer->Size();
  Buffer->Release();
  Busy = false;
}
