#pragma once
#include <functional>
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

// Whether an X server lets a client connect on display (as DISPLAY names it) within
// two seconds, with the reason if not.
bool CanOpenX(const std::string& display, std::string& why);
// Whether a Wayland compositor answers a round trip within two seconds on the socket
// WAYLAND_DISPLAY names (a bare name lies in XDG_RUNTIME_DIR), with the reason if not.
bool CanOpenWayland(const std::string& name, std::string& why);

// How a display is tried; tests hand in their own.
struct DisplayOpeners {
  std::function<bool(const std::string& display, std::string& why)> X = CanOpenX;
  std::function<bool(const std::string& name, std::string& why)> Wayland = CanOpenWayland;
};

// Decides from the environment and by connecting. QT_QPA_PLATFORM, when set, is kept:
// its platforms (Qt's "a;b" list included) are tried in order, and the first that
// answers, or that needs no server (offscreen, vnc, ...), is taken. Otherwise X when
// DISPLAY answers, else Wayland when WAYLAND_DISPLAY answers and hasWaylandPlugin. X
// comes first because under a Wayland desktop it is XWayland, which still lets the
// window keep its stored position and stay on top; native Wayland allows neither.
DisplayCheck CheckDisplay(bool hasWaylandPlugin, const DisplayOpeners& open = {});

// Whether a program on this Qt platform can know and set where its window is. A
// Wayland client cannot: the compositor alone places windows, and the position Qt
// reports for one means nothing.
bool KnowsWindowPosition(const std::string& platform);
