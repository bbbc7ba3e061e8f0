#include "ui/PowerCommand.h"

#include <utility>

#include "platform/qt/Guard.h"

namespace {
// Win32Platform of the NT class, where ending the system needs the process's right.
constexpr int kWin32PlatformNT = 2;

const char* Reason(PowerRefusal refusal) {
  switch (refusal) {
    case PowerRefusal::NoService: return "The system's power service (systemd-logind) is not running.";
    case PowerRefusal::NotAllowed: return "Not allowed by the system's policy.";
    case PowerRefusal::Blocked: return "Another program is blocking shutdown and restart.";
    case PowerRefusal::Busy: return "A shutdown or restart is already under way.";
    case PowerRefusal::NoAnswer: return "The system's power service did not answer.";
    case PowerRefusal::Failed: break;
  }
  return "The system's power service reported an error.";
}
}  // namespace

std::string RefusalMessage(PowerRefusal refusal) {
  return std::string(kRefusedToTerminate) + '\n' + Reason(refusal);
}

void ExitWindowsPrivileged(IPowerControl& power, ExitRequest request,
                           std::function<void(PowerAnswer)> answered) {
  if (!power.SetShutdownPrivilege(true)) {
    answered(PowerRefusal::NotAllowed);
    return;
  }
  power.ExitSystem(request, [&power, answered = std::move(answered)](PowerAnswer answer) {
    power.SetShutdownPrivilege(false);
    answered(answer);
  });
}

PowerCommand::PowerCommand(IPowerControl& power, int win32Platform, PowerCommandWindow window)
    : power_(power),
      win32Platform_(win32Platform),
      window_(std::move(window)),
      self_(std::make_shared<PowerCommand*>(this)) {}

PowerCommand::~PowerCommand() { *self_ = nullptr; }

void PowerCommand::Confirm(PowerAction action) {
  if (waiting_) return;
  const bool wasOnTop = window_.StaysOnTop();
  if (wasOnTop) window_.SetStaysOnTop(false);
  bool ok = false;
  try {
    ok = window_.Confirm(action == PowerAction::Reboot ? "Reboot" : "Shutdown", "Are you sure?");
  } catch (...) {
    if (wasOnTop) window_.SetStaysOnTop(true);
    throw;
  }
  if (!ok) {
    if (wasOnTop) window_.SetStaysOnTop(true);
    return;
  }
  // Back on top once the answer has been dealt with: the system may show its own
  // password question meanwhile, which a window on top would cover.
  restoreOnTop_ = wasOnTop;
  Request(action);
}

void PowerCommand::Request(PowerAction action) {
  if (waiting_) return;
  waiting_ = true;
  window_.EnableCommands(false);
  // The answer may come from the event loop, where no handler's guard catches a failure.
  auto answered = [self = std::weak_ptr<PowerCommand*>(self_)](PowerAnswer answer) {
    const auto alive = self.lock();
    if (alive && *alive) Guarded([&] { (*alive)->Answered(answer); });
  };
  const bool reboot = action == PowerAction::Reboot;
  if (win32Platform_ < kWin32PlatformNT)
    power_.ExitSystem(reboot ? ExitRequest::Reboot : ExitRequest::Shutdown, std::move(answered));
  else
    ExitWindowsPrivileged(power_, reboot ? ExitRequest::Reboot : ExitRequest::PowerOff,
                          std::move(answered));
}

void PowerCommand::Answered(PowerAnswer answer) {
  // The refusal box runs a modal loop, in which anything may happen to the window.
  const std::shared_ptr<PowerCommand*> self = self_;
  try {
    if (answer) window_.ShowMessage(RefusalMessage(*answer));
  } catch (...) {
    if (*self) Finish();
    throw;
  }
  if (*self) Finish();
}

void PowerCommand::Finish() {
  waiting_ = false;
  window_.EnableCommands(true);
  if (restoreOnTop_) {
    restoreOnTop_ = false;
    window_.SetStaysOnTop(true);
  }
}
