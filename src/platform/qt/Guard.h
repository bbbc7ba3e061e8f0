#pragma once
#include <exception>
#include <utility>

#include "platform/qt/ErrorBox.h"

// Runs one event handler. A failure the handler does not catch ends it and is shown
// in the error box; the program goes on. Exceptions never reach Qt's event loop.
template <class Handler>
void Guarded(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (const std::exception& e) {
    try {
      ShowErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
    }
  } catch (...) {
    try {
      ShowErrorBox(QStringLiteral("Unexpected failure"));
    } catch (...) {
    }
  }
}
