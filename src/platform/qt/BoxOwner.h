#pragma once

class QWidget;

// The window a box that no handler placed belongs over: the modal dialog in front,
// else the active window, else any window that is shown; none when every window is
// hidden or minimized (a box transient for a window in the tray or on the taskbar
// would be hidden or iconified with it).
QWidget* BoxOwner();

// Keeps a box that is about to be shown above its owner, also while the owner (or a
// window it belongs to) stays on top: a box beneath a window that it blocks makes
// the program look hung.
void KeepAboveOwner(QWidget& box, const QWidget* owner);
