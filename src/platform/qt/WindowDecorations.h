#pragma once

class QWidget;

// Asks the window manager for a title bar and a border but no buttons and no resizing:
// only moving is offered. Qt's own hints leave every function allowed when a window
// has no buttons, so managers draw them anyway. Call once the window exists and
// before it is mapped (its show event); without X this does nothing.
void AskForTitleBarOnly(QWidget& window);

// Asks the window manager to keep a mapped window above the others, the way a client
// changes the state of a mapped window: a _NET_WM_STATE message to the root window.
// Without X this does nothing.
void AskToStayAbove(QWidget& window);

// Asks the window manager to map a withdrawn window as an ordinary one, not iconified:
// the initial state in its WM_HINTS. Qt writes "iconic" there when it minimizes a
// window and takes it back only when it leaves the minimized state itself, which a
// window withdrawn to the tray may never do: the window manager's late report makes Qt
// take it for restored while it is still hidden. Call it before the window is mapped
// again; without X this does nothing.
void AskToMapAsNormal(QWidget& window);

// Keeps the window above the others, or lets it go, for the rest of its life. A
// window that exists keeps its native window, and with it its X id, its place and its
// map state: Qt changes the state in place (on X the same _NET_WM_STATE message),
// where QWidget::setWindowFlags would destroy the native window and make a new one.
// On Wayland the compositor alone decides what stays on top.
void SetStaysAbove(QWidget& window, bool above);
