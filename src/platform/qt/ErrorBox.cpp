#include "platform/qt/ErrorBox.h"

#include <QMessageBox>
#include <cstdio>

#include "platform/qt/ApplicationObject.h"
#include "platform/qt/BoxOwner.h"

namespace {
ErrorBoxPresenter& Presenter() {
  static ErrorBoxPresenter presenter;
  return presenter;
}
}  // namespace

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowErrorBox(const QString& message) {
  const QString caption = Application().Title;
  const QString text = ErrorBoxText(message);
  if (Presenter()) {
    Presenter()(caption, text);
    return;
  }
  QWidget* owner = BoxOwner();
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  KeepAboveOwner(box, owner);
  box.exec();
}

void SetErrorBoxPresenter(ErrorBoxPresenter presenter) { Presenter() = std::move(presenter); }

void SendErrorBoxesToStandardError() {
  // Named after the program, as its other lines there are: the box's caption is the
  // application's title, which is the free-memory figure once the window runs.
  SetErrorBoxPresenter([](const QString&, const QString& text) {
    std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
  });
}
