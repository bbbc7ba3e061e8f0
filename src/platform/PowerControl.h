#pragma once
#include <functional>
#include <optional>

// How the system is asked to end: shut down, power off, or restart.
enum class ExitRequest { Shutdown, PowerOff, Reboot };

// Why the system did not take a request to end.
enum class PowerRefusal {
  NoService,   // no system bus, or no power service on it
  NotAllowed,  // the system's policy said no, or the right to ask was not granted
  Blocked,     // another program holds shutdown and restart back for now
  Busy,        // a shutdown or restart is already under way
  NoAnswer,    // the power service did not answer in time
  Failed,      // any other error
};

// The system's answer to a request: nothing when it took the request, else why not.
using PowerAnswer = std::optional<PowerRefusal>;

// The system's shutdown and restart requests. Nothing is forced: a program that
// refuses to end stops the request. Neither call raises; failure is the result.
class IPowerControl {
 public:
  virtual ~IPowerControl() = default;
  // Enables or disables this process's right to end the system; true when the
  // adjustment was made.
  virtual bool SetShutdownPrivilege(bool enable) = 0;
  // Asks the system to end this way and returns without waiting for it: the system
  // may first ask the user to authenticate. `answered` runs once, on the window's
  // thread, with the answer; it may run before this call returns when the answer is
  // known at once, and never runs once this object is destroyed.
  virtual void ExitSystem(ExitRequest request, std::function<void(PowerAnswer)> answered) = 0;
};
