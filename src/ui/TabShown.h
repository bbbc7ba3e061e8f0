#pragma once

class QTabWidget;
class QWidget;

// Shows or hides a page's tab. A hidden tab is disabled as well: Qt's tab bar skips
// only disabled tabs when the arrow keys, Ctrl+Tab or the wheel move to the next one,
// and would otherwise bring a hidden page up.
void SetTabShown(QTabWidget& tabs, QWidget* page, bool shown);
