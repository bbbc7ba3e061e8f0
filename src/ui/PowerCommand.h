#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/PowerControl.h"

enum class PowerAction { Shutdown, Reboot };

// Shown when the system did not take a shutdown or restart request.
inline constexpr char kRefusedToTerminate[] = "An application refused to terminate";

// The refusal box's text: the fixed first line, and under it why the system said no.
std::string RefusalMessage(PowerRefusal refusal);

// Enables the right to end the system and makes the request; once the answer has
// come, disables the right again whatever the answer was, then passes the answer on.
// Without the right no request is made and the answer is NotAllowed at once.
void ExitWindowsPrivileged(IPowerControl& power, ExitRequest request,
                           std::function<void(PowerAnswer)> answered);

// What the power commands need of the main window.
struct PowerCommandWindow {
  std::function<bool()> StaysOnTop;
  std::function<void(bool onTop)> SetStaysOnTop;
  // Asks the user in the confirmation dialog; true when answered with OK.
  std::function<bool(const std::string& caption, const std::string& question)> Confirm;
  std::function<void(const std::string& text)> ShowMessage;
  // Offers or withdraws the shutdown and reboot commands.
  std::function<void(bool enabled)> EnableCommands;
};

// The main window's shutdown and restart. The window goes on running while the system
// considers a request (polkit may be asking the user for a password meanwhile); one
// request waits at a time, and the commands are withdrawn until its answer has been
// dealt with. An answer that comes after this object is gone is dropped.
class PowerCommand {
 public:
  // win32Platform 2 and up is the NT class, which asks for power-off or restart with
  // the right enabled around the request; below, the Windows 95 class plainly shuts
  // down or restarts.
  PowerCommand(IPowerControl& power, int win32Platform, PowerCommandWindow window);
  ~PowerCommand();
  PowerCommand(const PowerCommand&) = delete;
  PowerCommand& operator=(const PowerCommand&) = delete;

  // "System Shutdown..." and "System Reboot...": asks the user, then makes the
  // request. A window that stays on top drops that style while the question, the
  // request and a refusal are on screen, and gets it back afterwards in every case.
  void Confirm(PowerAction action);
  // Shutdown and Reboot: asks the system at once, without asking the user; a refusal
  // is shown when the answer comes. Does nothing while another request waits.
  void Request(PowerAction action);
  // Whether a request waits for the system's answer.
  bool Waiting() const { return waiting_; }

 private:
  void Answered(PowerAnswer answer);
  void Finish();

  IPowerControl& power_;
  const int win32Platform_;
  PowerCommandWindow window_;
  bool waiting_ = false;
  bool restoreOnTop_ = false;
  // This object while it lives, and null once it is gone: answers hold it weakly, and
  // one that comes too late does nothing.
  std::shared_ptr<PowerCommand*> self_;
};
