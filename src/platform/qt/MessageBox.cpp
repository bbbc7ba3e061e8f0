/*
 * Builds the box on the stack, ties it to its owner before the modal loop starts, and ignores the
 * result.
 */
#include "platform/qt/MessageBox.h"

#include <QMessageBox>

#include "platform/qt/ModalRunner.h"
#include "platform/qt/ApplicationObject.h"
#include "platform/qt/BoxOwner.h"

void ShowMessageBox(IModalRunner& modal, QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, Application().Title, text, QMessageBox::Ok, owner);
  KeepAboveOwner(box, owner);
  modal.Run(box);
}
