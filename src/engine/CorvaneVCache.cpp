#include <stdexcept>

#include "engine/CorvaneU.h"

// Placeholder until the [vcache] store lands.
void TCorvane::ReadVCache() { throw std::logic_error("vcache not built yet"); }
void TCorvane::WriteVCache(std::uint32_t, std::uint32_t, std::uint32_t) {
  throw std::logic_error("vcache not built yet");
}
