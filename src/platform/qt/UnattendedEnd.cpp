#include "platform/qt/UnattendedEnd.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "platform/qt/ErrorBox.h"

void BeginUnattendedEnd() {
  SendErrorBoxesToStandardError();
  // Modal dialogs stack; each one answered uncovers the one below it.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    if (QApplication::activeModalWidget() == modal) break;  // it refused; leave it to exit()
  }
  QCoreApplication::exit(0);
}
