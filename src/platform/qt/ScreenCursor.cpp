/*
 * Empties Qt's override stack before setting a cursor, so repeated busy calls do not pile up.
 */
#include "platform/qt/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

void SetScreenCursorBusy(bool busy) {
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  if (busy) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}
