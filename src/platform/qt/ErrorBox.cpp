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
  SetErrorBoxPresenter([](const QString& caption, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
  });
}
