#include "platform/linux/DisplayProbe.h"

#include <pthread.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/linux/UnixSocketProbe.h"

namespace {

// How long a display may take to answer a new client before it counts as unusable: a
// server that accepted and never answers would otherwise hold the start for good.
constexpr int kAnswerTimeoutMs = 2000;
// A Wayland message begins with the object id and the size and opcode, a word each.
constexpr std::size_t kWaylandHeaderBytes = 8;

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
  // xcb_connect waits for good on a server that accepted the connection and never
  // answers, so it runs on a thread of its own given a deadline. Not in a child
  // process: the fonts are read on another thread meanwhile, and a child forked then
  // could find a lock that thread held. Past the deadline the thread is left waiting
  // on that server, which is all it holds.
  std::promise<int> connected;
  std::future<int> error = connected.get_future();
  try {
    std::thread([connected = std::move(connected), display]() mutable {
      // A server that hangs up fails the connection's writes; the SIGPIPE they raise
      // stays pending on this thread, and goes with it, instead of ending the program.
      sigset_t brokenPipe;
      sigemptyset(&brokenPipe);
      sigaddset(&brokenPipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);
      xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
      connected.set_value(xcb_connection_has_error(connection));
      xcb_disconnect(connection);
    }).detach();
  } catch (const std::system_error& e) {
    why = e.what();
    return false;
  }
  if (error.wait_for(std::chrono::milliseconds(kAnswerTimeoutMs)) != std::future_status::ready) {
    why = "the X server did not answer within " + std::to_string(kAnswerTimeoutMs / 1000) + " s";
    return false;
  }
  const int failure = error.get();
  if (failure == 0) return true;
  why = failure == XCB_CONN_CLOSED_PARSE_ERR ? "not a valid display name"
        : failure == XCB_CONN_CLOSED_REQ_LEN_EXCEED || failure == XCB_CONN_CLOSED_MEM_INSUFFICIENT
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
  // A round trip, as every client makes first: wl_display.sync (object 1, request 0,
  // 12 bytes) creating callback 2, which a compositor that works answers with that
  // callback's done event. Words in the machine's byte order, as Wayland has them.
  const std::uint32_t sync[] = {1, (12u << 16) | 0u, 2};
  std::string reply;
  std::string problem;
  const SocketAnswer answer = AskUnixSocket(
      {path, false}, std::string_view(reinterpret_cast<const char*>(sync), sizeof sync),
      kWaylandHeaderBytes, kAnswerTimeoutMs, reply, problem);
  switch (answer) {
    case SocketAnswer::Answered:
      return true;
    case SocketAnswer::NoServer:
      why = "no compositor at " + path + " (" + problem + ")";
      break;
    case SocketAnswer::BadAddress:
      why = problem;
      break;
    case SocketAnswer::Closed:
      why = "the compositor at " + path + " closed the connection";
      break;
    case SocketAnswer::Silent:
      why = "the compositor at " + path + " did not answer within " + std::to_string(kAnswerTimeoutMs / 1000) + " s";
      break;
  }
  return false;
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
