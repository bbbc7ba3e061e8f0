#include "platform/qt/RealEngineServices.h"

#include "platform/linux/LinuxBalloonBuffer.h"

EngineServices RealEngineServices::Services() {
  return EngineServices{memory_, timers_, pump_, [this] {
                          return std::unique_ptr<IBalloonBuffer>(
                              std::make_unique<LinuxBalloonBuffer>(memory_));
                        }};
}
