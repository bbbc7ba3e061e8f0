#pragma once

// How the system is asked to end: shut down, power off, or restart.
enum class ExitRequest { Shutdown, PowerOff, Reboot };

// The system's shutdown and restart requests. Nothing is forced: a program that
// refuses to end stops the request. Neither call raises; failure is the result.
class IPowerControl {
 public:
  virtual ~IPowerControl() = default;
  // Enables or disables this process's right to end the system; true when the
  // adjustment was made.
  virtual bool SetShutdownPrivilege(bool enable) = 0;
  // Asks the system to end this way; true when the system accepted the request.
  virtual bool ExitSystem(ExitRequest request) = 0;
};
