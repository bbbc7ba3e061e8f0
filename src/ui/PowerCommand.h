#pragma once
#include <functional>
#include <string>

#include "platform/PowerControl.h"

enum class PowerAction { Shutdown, Reboot };

// Shown when the system did not take a shutdown or restart request.
inline constexpr char kRefusedToTerminate[] = "An application refused to terminate";

// Enables the right to end the system, makes the request, and disables the right
// again whatever the request gave. True when both the enabling and the request
// succeeded; without the right the request is not made.
bool ExitWindowsPrivileged(IPowerControl& power, ExitRequest request);

// The window's Shutdown and Reboot: asks the system at once, without asking the
// user. The NT class (win32Platform 2 and up) asks for power-off or restart with
// the right enabled around the request; the Windows 95 class plainly shuts down
// or restarts. A refused request is reported through showMessage.
void RequestPowerAction(PowerAction action, int win32Platform, IPowerControl& power,
                        const std::function<void(const std::string& text)>& showMessage);

// What the confirmed commands need of the main window.
struct PowerCommandWindow {
  std::function<bool()> StaysOnTop;
  std::function<void(bool onTop)> SetStaysOnTop;
  // Asks the user in the confirmation dialog; true when answered with OK.
  std::function<bool(const std::string& caption, const std::string& question)> Confirm;
  std::function<void(const std::string& text)> ShowMessage;
};

// "System Shutdown..." and "System Reboot...": asks the user, then makes the
// request. A window that stays on top drops that style while the question, the
// request and a refusal are on screen, and gets it back afterwards in every case.
void ConfirmPowerAction(PowerAction action, int win32Platform, IPowerControl& power,
                        const PowerCommandWindow& window);
