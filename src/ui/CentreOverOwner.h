#pragma once

class QWidget;

// Moves a dialog so that its frame is centred over its owner's window (over the
// screen without an owner), yet held inside the screen's free area: an owner partly
// off the screen must not take the dialog with it. Call it when the dialog is shown,
// so that a window moved since the dialog was made is still found.
void CentreOverOwner(QWidget& dialog, QWidget* owner);
