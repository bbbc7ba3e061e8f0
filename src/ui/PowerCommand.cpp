#include "ui/PowerCommand.h"

namespace {
// Win32Platform of the NT class, where ending the system needs the process's right.
constexpr int kWin32PlatformNT = 2;
}  // namespace

bool ExitWindowsPrivileged(IPowerControl& power, ExitRequest request) {
  if (!power.SetShutdownPrivilege(true)) return false;
  const bool accepted = power.ExitSystem(request);
  power.SetShutdownPrivilege(false);
  return accepted;
}

void RequestPowerAction(PowerAction action, int win32Platform, IPowerControl& power,
                        const std::function<void(const std::string& text)>& showMessage) {
  const bool reboot = action == PowerAction::Reboot;
  const bool accepted =
      win32Platform < kWin32PlatformNT
          ? power.ExitSystem(reboot ? ExitRequest::Reboot : ExitRequest::Shutdown)
          : ExitWindowsPrivileged(power, reboot ? ExitRequest::Reboot : ExitRequest::PowerOff);
  if (!accepted) showMessage(kRefusedToTerminate);
}

void ConfirmPowerAction(PowerAction action, int win32Platform, IPowerControl& power,
                        const PowerCommandWindow& window) {
  const bool wasOnTop = window.StaysOnTop();
  if (wasOnTop) window.SetStaysOnTop(false);
  try {
    const char* caption = action == PowerAction::Reboot ? "Reboot" : "Shutdown";
    if (window.Confirm(caption, "Are you sure?"))
      RequestPowerAction(action, win32Platform, power, window.ShowMessage);
  } catch (...) {
    if (wasOnTop) window.SetStaysOnTop(true);
    throw;
  }
  if (wasOnTop) window.SetStaysOnTop(true);
}
