#pragma once
#include <QString>
#include <functional>

// The text the error box shows for a failure's message: a "." is added when the
// message's last character sorts after ".".
QString ErrorBoxText(const QString& message);

// The standard error box: error icon, one OK button, the application's title as
// caption, ErrorBoxText(message) as text, transient for the window that is shown
// (BoxOwner) and above it. Returns when the user has answered.
void ShowErrorBox(const QString& message);

// Where error boxes go instead of the screen; an empty one restores the real box.
// Tests record the boxes here, as a modal box would wait for a user.
using ErrorBoxPresenter = std::function<void(const QString& caption, const QString& text)>;
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// From now on failures are written to standard error, one line each after "corvane: ",
// instead of waiting in a box that nobody would answer: for an end that comes from a
// signal or the session's end, and for anything that fails once the event loop is over.
void SendErrorBoxesToStandardError();
