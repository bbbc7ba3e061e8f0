#pragma once

class QDialog;

// Shows a dialog modally and returns its result once it is closed. The window runs
// its dialogs through this so that tests can answer them instead of a user.
class IModalRunner {
 public:
  virtual ~IModalRunner() = default;
  virtual int Run(QDialog& dialog) = 0;
};
