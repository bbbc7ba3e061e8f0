#pragma once
#include "platform/PowerControl.h"

// Shutdown and restart through systemd-logind on the system bus. Polkit decides at
// each request whether this user may; inhibitors are honoured, as nothing is
// forced. An error answer, no answer in time, or no bus is a refused request.
class LogindPower : public IPowerControl {
 public:
  // Logind asks polkit at the request itself: there is no right to switch on ahead.
  bool SetShutdownPrivilege(bool enable) override;
  bool ExitSystem(ExitRequest request) override;
};
