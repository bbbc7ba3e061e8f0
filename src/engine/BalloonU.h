#pragma once
#include <cstdint>
#include <memory>

#include "platform/BalloonBuffer.h"
#include "platform/MessagePump.h"
#include "platform/ProgressBar.h"
#include "platform/Timer.h"

// The memory balloon: a zero-filled buffer that a 10 ms timer grows step by step
// toward Target and then releases at once. Everything runs on the UI thread.
class TBalloon {
 public:
  static constexpr std::uint64_t BytesPerMb = 1048576;
  static constexpr int TickIntervalMs = 10;
  // The most a growth step writes before pending window events run again.
  static constexpr std::uint64_t SliceBytes = 64 * BytesPerMb;

  TBalloon(std::unique_ptr<TTimer> tickTimer, IMessagePump& pump,
           std::unique_ptr<IBalloonBuffer> buffer);
  ~TBalloon();
  TBalloon(const TBalloon&) = delete;
  TBalloon& operator=(const TBalloon&) = delete;

  void Abort();
  void SetTarget(std::uint64_t bytes);
  void SetStart(std::uint64_t bytes);
  void Start();
  void Tick();

  std::uint64_t Target = 0;
  std::uint64_t StartSize = 0;
  std::uint64_t Step = 0;
  bool Busy = false;
  std::uint64_t Size = 0;
  std::unique_ptr<IBalloonBuffer> Buffer;
  bool Failed = false;
  // The last pass ended because a growth would have passed the safety reserve.
  bool StoppedByReserve = false;
  bool Aborted = false;
  // What the last pass had written when it ended: 0 when it could not grow at all.
  std::uint64_t Held = 0;
  std::unique_ptr<TTimer> TickTimer;
  IProgressBar* Bar = nullptr;

 private:
  static int ToMb(std::uint64_t bytes) { return static_cast<int>(bytes / BytesPerMb); }
  void EndPass();

  IMessagePump& pump_;
};
