#pragma once
#include <QString>

class IModalRunner;
class QWidget;

// A plain message box over owner: the text, one OK button, no icon, the
// application's title as caption; transient for owner and above it, also while
// owner stays on top. Returns when it has been answered.
void ShowMessageBox(IModalRunner& modal, QWidget* owner, const QString& text);
