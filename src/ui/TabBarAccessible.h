#pragma once

// Tab bars tell assistive technology which of their tabs are hidden: a tab taken off
// the bar (the VCache tab on Linux, the history tab while the history is off) is
// neither visible nor focusable, so a screen reader does not offer it. Qt's own
// interface reports every tab as the bar is. Installed for every tab bar of the
// program; the first call counts.
void InstallTabBarAccessibility();
