/*
 * Bundles the members into one EngineServices. Its lambdas capture this and it holds a pointer to
 * scanner_, so this object must outlive what Services returns.
 */
#include "platform/qt/RealEngineServices.h"

#include <unistd.h>

#include "platform/linux/LinuxBalloonBuffer.h"
#include "platform/linux/ProgramMemoryScan.h"
#include "platform/linux/SwapInRamReader.h"
#include "platform/linux/WindowsDirectory.h"
#include "platform/qt/SocketFolder.h"

// The scope is taken once, here, so the worker thread does not touch memory_; that needs memory_
// declared before scanner_.
RealEngineServices::RealEngineServices()
    : scanner_([scope = memory_.Scope()] { return ScanProcessMemory("/proc", scope); }) {}

EngineServices RealEngineServices::Services() {
  return EngineServices{memory_, timers_, pump_,
                        [this] {
                          return std::unique_ptr<IBalloonBuffer>(
                              std::make_unique<LinuxBalloonBuffer>(memory_));
                        },
                        WindowsDirectory,
                        // The single-instance socket's folder is the user's private one.
                        [] { return ChooseSocketFolder(::geteuid()).path; },
                        &scanner_,
                        [this] {
                          SwapInRam swap = ReadSwapInRam("/proc", "/sys");
                          // Set from memory_ on each call, replacing whatever ReadSwapInRam left
                          // there.
                          swap.FromHost = memory_.CgroupBound();
                          return swap;
                        }};
}
