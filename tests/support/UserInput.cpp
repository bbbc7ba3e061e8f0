/*
 * Sends synthetic key events straight to widgets, with sendEvent, so each one is handled before
 * the next is made. ShowAndActivate comes first where a test needs a focused widget.
 */
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void ShowAndActivate(QWidget& window) {
  window.show();
  // Activation arrives as an event, so the loop keeps processing them; the limit of 200 rounds
  // turns a missing activation into a failed assertion instead of a hang.
  for (int i = 0; i < 200 && QApplication::activeWindow() != &window; ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(QApplication::activeWindow(), &window);
}

void PressKey(int key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

void TypeInto(QWidget& widget, const QString& text) {
  for (const QChar c : text) {
    // Qt numbers letter keys by their upper-case code: "a" goes out as key 65 with the text "a".
    const int key = c.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&widget, &release);
  }
}
