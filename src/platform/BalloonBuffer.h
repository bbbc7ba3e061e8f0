#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>

// The balloon's bytes. Growing writes zeros into every new byte; a growth that cannot
// be had throws BalloonGrowthError and leaves the buffer as it was.
class IBalloonBuffer {
 public:
  virtual ~IBalloonBuffer() = default;
  // The largest size the coming pass may ask for, given before it starts, so that
  // growth never has to copy old bytes.
  virtual void Reserve(std::uint64_t capacity) = 0;
  virtual void Resize(std::uint64_t size) = 0;
  // Gives back every byte at once.
  virtual void Release() = 0;
  virtual std::uint64_t Size() const = 0;
};

class BalloonGrowthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The growth would leave less memory than the safety reserve: it was not tried.
class SafetyReserveError : public BalloonGrowthError {
 public:
  using BalloonGrowthError::BalloonGrowthError;
};
