/*
 * Writes to the clipboard, then reads it back and throws EClipboardError if the outcome differs.
 */
#include "platform/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

QClipboard& SystemClipboard() {
  // QClipboard needs a QGuiApplication; a plain QCoreApplication fails the cast too.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    throw EClipboardError();
  return *QGuiApplication::clipboard();
}

}  // namespace

void QtClipboard::SetText(const std::string& text) {
  QClipboard& clipboard = SystemClipboard();
  const QString wanted = QString::fromUtf8(text);
  // Compared after conversion, so invalid UTF-8, already replaced in wanted, does not count as a
  // failure.
  clipboard.setText(wanted, QClipboard::Clipboard);
  // Qt only warns when another program keeps the selection; reading back tells.
  if (clipboard.text(QClipboard::Clipboard) != wanted) throw EClipboardError();
}

void QtClipboard::Clear() {
  QClipboard& clipboard = SystemClipboard();
  clipboard.clear(QClipboard::Clipboard);
  if (!clipboard.text(QClipboard::Clipboard).isEmpty()) throw EClipboardError();
}
