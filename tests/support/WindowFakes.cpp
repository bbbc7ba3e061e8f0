/*
 * Stands in for the clipboard, the power control and modal dialogs: each call is recorded first,
 * then succeeds or fails as the test's flags say. A power request leaves its callback in waiting,
 * and Answer delivers it, either at once from ExitSystem or later from the test.
 */
#include "support/WindowFakes.h"

#include <QDialog>
#include <QLabel>
#include <utility>

void FakeClipboard::SetText(const std::string& newText) {
  // Counted before the throw, so failed attempts show up in sets too.
  ++sets;
  if (failing) throw EClipboardError();
  text = newText;
}

void FakeClipboard::Clear() {
  ++clears;
  if (failing) throw EClipboardError();
  text.clear();
}

bool FakePower::SetShutdownPrivilege(bool enable) {
  calls.push_back(enable ? "privilege on" : "privilege off");
  return enable ? !refuseEnable : !refuseDisable;
}

void FakePower::ExitSystem(ExitRequest request, std::function<void(PowerAnswer)> answered) {
  switch (request) {
    case ExitRequest::Shutdown: calls.push_back("shutdown"); break;
    case ExitRequest::PowerOff: calls.push_back("poweroff"); break;
    case ExitRequest::Reboot: calls.push_back("reboot"); break;
  }
  if (onRequest) onRequest();
  waiting = std::move(answered);
  if (!answerLater) Answer(refuseRequest ? PowerAnswer(refusal) : std::nullopt);
}

bool FakePower::Answer(PowerAnswer answer) {
  if (!waiting) return false;
  // Taken out and cleared before the call, so a callback that makes a new request does not have
  // its waiting entry wiped, and a second Answer returns false.
  const std::function<void(PowerAnswer)> answered = std::move(waiting);
  waiting = nullptr;
  answered(answer);
  return true;
}

int FakeModalRunner::Run(QDialog& dialog) {
  Shown seen{QString::fromUtf8(dialog.metaObject()->className()), dialog.windowTitle(), {}};
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (!label->text().isEmpty()) seen.labels.push_back(label->text());
  // Recorded before answer runs, so changes it makes to the dialog do not show in the record.
  shown.push_back(seen);
  return answer ? answer(dialog) : result;
}
