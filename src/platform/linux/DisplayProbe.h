#pragma once
#include <string>

// Which display the program can use, found before the toolkit is started: Qt aborts
// the whole process when the display it was told to use cannot be opened.
struct DisplayCheck {
  // The Qt platform to use; empty when no display can be used.
  std::string Platform;
  // Why none can be used, naming the display(s) tried; empty when one can.
  std::string Problem;
  // Whether a display was named at all (DISPLAY or WAYLAND_DISPLAY).
  bool Named = false;
};

// Decides from the environment and by connecting: a platform chosen through
// QT_QPA_PLATFORM is kept (and tried first when it is X or Wayland); otherwise X when
// DISPLAY answers, else Wayland when WAYLAND_DISPLAY answers and hasWaylandPlugin.
DisplayCheck CheckDisplay(bool hasWaylandPlugin);

// Whether an X server answers on display (as DISPLAY names it), with the reason if not.
bool CanOpenX(const std::string& display, std::string& why);
// Whether a Wayland compositor listens on the socket WAYLAND_DISPLAY names (a bare
// name lies in XDG_RUNTIME_DIR), with the reason if not.
bool CanOpenWayland(const std::string& name, std::string& why);
