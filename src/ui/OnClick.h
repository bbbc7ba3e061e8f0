#pragma once
#include <functional>

class QWidget;

// Makes a widget react to a click as a link does: the left button pressed on it and
// released over it runs the action once (a double-click counts once). The widget
// takes every mouse button for itself, so nothing beneath it sees them.
void OnClick(QWidget& widget, std::function<void()> action);
