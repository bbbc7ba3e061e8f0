#pragma once
#include <QObject>
#include <string>

#include "platform/PowerControl.h"

// Shutdown and restart through systemd-logind on the system bus, asked without
// waiting for the answer. Polkit decides at each request whether this user may, and
// its agent on the desktop may first ask for a password; inhibitors are honoured, as
// nothing is forced. An error answer, no answer in time, or no bus is a refused
// request; the D-Bus error goes to standard error.
class LogindPower : public IPowerControl {
 public:
  // Long enough for the user to answer polkit's password question.
  static constexpr int kReplyTimeoutMs = 120'000;

  explicit LogindPower(int replyTimeoutMs = kReplyTimeoutMs);
  ~LogindPower() override;
  LogindPower(const LogindPower&) = delete;
  LogindPower& operator=(const LogindPower&) = delete;

  // Logind asks polkit at the request itself: there is no right to switch on ahead.
  bool SetShutdownPrivilege(bool enable) override;
  void ExitSystem(ExitRequest request, std::function<void(PowerAnswer)> answered) override;

 private:
  void Send(const QString& method, std::function<void(PowerAnswer)> answered);

  const int replyTimeoutMs_;
  // Holds the bus probes and the pending calls: they go with this object, and their
  // answers with them.
  QObject requests_;
};

// What a D-Bus error name from logind or the bus says about a refused request.
PowerRefusal LogindRefusal(const std::string& errorName);
