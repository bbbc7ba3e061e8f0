#pragma once
#include <QDialog>

#include "platform/qt/ModalRunner.h"

// Runs the dialog's own modal loop until it is answered.
class QtModalRunner : public IModalRunner {
 public:
  int Run(QDialog& dialog) override { return dialog.exec(); }
};
