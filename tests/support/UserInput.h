#pragma once

class QString;
class QWidget;

// Shows a window and lets the platform activate it, as a user would find it.
void ShowAndActivate(QWidget& window);

// Presses and releases one key on the widget that has the focus.
void PressKey(int key);

// Types text into a widget one key at a time, as a user would.
void TypeInto(QWidget& widget, const QString& text);
