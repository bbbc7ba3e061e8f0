#include "platform/linux/DisplayProbe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsX(const std::string& platform) { return platform.rfind("xcb", 0) == 0; }
bool IsWayland(const std::string& platform) { return platform.rfind("wayland", 0) == 0; }

// The platforms of a QT_QPA_PLATFORM value, which Qt reads as a list in order of
// preference ("wayland;xcb").
std::vector<std::string> Platforms(const std::string& value) {
  std::vector<std::string> platforms;
  std::size_t start = 0;
  while (start <= value.size()) {
    const std::size_t end = std::min(value.find(';', start), value.size());
    if (end > start) platforms.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return platforms;
}

}  // namespace

bool CanOpenX(const std::string& display, std::string& why) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error == 0) return true;
  why = error == XCB_CONN_CLOSED_PARSE_ERR ? "not a valid display name"
        : error == XCB_CONN_CLOSED_REQ_LEN_EXCEED || error == XCB_CONN_CLOSED_MEM_INSUFFICIENT
            ? "the connection failed"
            : "no X server accepted the connection";
  return false;
}

bool CanOpenWayland(const std::string& name, std::string& why) {
  std::string path = name;
  if (path.empty() || path[0] != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) {
      why = "XDG_RUNTIME_DIR is not set";
      return false;
    }
    path = runtime + "/" + (path.empty() ? "wayland-0" : path);
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    why = "the socket path is too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!connected) why = std::string("no compositor at ") + path + " (" + std::strerror(errno) + ")";
  ::close(fd);
  return connected;
}

DisplayCheck CheckDisplay(bool hasWaylandPlugin, const DisplayOpeners& open) {
  DisplayCheck check;
  const std::string chosen = Env("QT_QPA_PLATFORM");
  const std::string x = Env("DISPLAY");
  const std::string wayland = Env("WAYLAND_DISPLAY");
  check.Named = !x.empty() || !wayland.empty();

  std::vector<std::string> candidates = Platforms(chosen);
  const bool ownChoice = !candidates.empty();
  if (!ownChoice) candidates = {"xcb", "wayland"};

  std::string problems;
  const auto note = [&problems](const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += what;
  };
  for (const std::string& platform : candidates) {
    std::string why;
    if (IsX(platform)) {
      if (x.empty()) {
        if (ownChoice) note("QT_QPA_PLATFORM asks for X, but DISPLAY is not set");
      } else if (open.X(x, why)) {
        check.Platform = platform;
        return check;
      } else {
        note("X display " + x + ": " + why);
      }
    } else if (IsWayland(platform)) {
      if (wayland.empty()) {
        if (ownChoice) note("QT_QPA_PLATFORM asks for Wayland, but WAYLAND_DISPLAY is not set");
      } else if (!hasWaylandPlugin) {
        note("Wayland display " + wayland + ": this Qt has no Wayland support installed");
      } else if (open.Wayland(wayland, why)) {
        check.Platform = platform;
        return check;
      } else {
        note("Wayland display " + wayland + ": " + why);
      }
    } else {
      // A platform picked on purpose (offscreen, vnc, ...) is the user's business; only
      // the two that need a server are tried, as Qt would abort on them.
      check.Platform = platform;
      check.Named = true;
      return check;
    }
  }
  check.Problem = problems.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : problems;
  return check;
}

bool KnowsWindowPosition(const std::string& platform) { return !IsWayland(platform); }
