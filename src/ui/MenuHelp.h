#pragma once
#include <functional>

class QMenu;

// F1 in an open menu asks for help on the highlighted item.

// The help number for the open menu: the highlighted item's, else the one of the
// item it sits under, else the fallback. With nothing highlighted, the item that
// opened the menu (highlighted in the menu above) counts as the highlighted one.
// Items carry their number in the "HelpContext" property; 0 or none is no number.
int MenuHelpNumber(const QMenu& open, int fallback);

// Runs the action with the menu when F1 is pressed while it is open. (The window's
// own shortcuts, F1 among them, are not live while one of its menus is open.)
void OnMenuHelpKey(QMenu& menu, std::function<void(QMenu&)> action);
