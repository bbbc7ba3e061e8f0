/*
 * Steers how the window manager treats a single widget's window, mostly by speaking X directly
 * over the connection Qt already holds. Two functions replace a property on the window, which has
 * to be in place before the window is mapped; a third sends a message about a window already on
 * screen; the last works through Qt's window flags alone. The X functions fetch the connection
 * first, return quietly without one, and flush what they queued so that it does not wait in the
 * client's buffer. Nothing is kept between calls.
 */
#include "platform/qt/WindowDecorations.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The Motif window-manager hints, as window managers still read them.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorTitle = 1u << 3;

// WM_HINTS, as ICCCM lays it out: nine 32-bit fields, the initial state the third.
constexpr std::uint32_t kWmHintsFields = 9;
constexpr std::uint32_t kWmHintsStateHint = 1u << 1;
constexpr std::uint32_t kWmHintsInitialState = 2;
constexpr std::uint32_t kNormalState = 1;

// A _NET_WM_STATE request: add the named states, asked for by an ordinary application.
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

// Null before the application object exists and on a platform other than X. The connection stays
// Qt's, so callers must not close it.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits for the server's reply. The 0 passed to the request has a missing atom created, so
// XCB_ATOM_NONE comes back only when the request itself failed.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// The 32-bit values of a window's property of that type; none when it is missing.
std::vector<std::uint32_t> Property32(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type,
                                      std::uint32_t maxValues) {
  // The length is counted in 32-bit units: 9 asks for at most 36 bytes.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, maxValues), nullptr);
  std::vector<std::uint32_t> values;
  // A missing property still gets a reply, with format 0, and one of another type comes without
  // its data; both end as an empty vector.
  if (reply != nullptr && reply->format == 32 && reply->type == type) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + std::min(reply->value_len, maxValues));
  }
  std::free(reply);
  return values;
}

}  // namespace

void AskForTitleBarOnly(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_atom_t hintsAtom = InternAtom(connection, "_MOTIF_WM_HINTS");
  if (hintsAtom == XCB_ATOM_NONE) return;
  // Works out as {3, 4, 10, 0, 0}: the 3 marks the functions and decorations fields as set, 4
  // allows moving, and 10 is border 2 plus title 8.
  const std::uint32_t hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove,
                                  kDecorBorder | kDecorTitle, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      hintsAtom, hintsAtom, 32, 5, hints);
  xcb_flush(connection);
}

void AskToMapAsNormal(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  std::vector<std::uint32_t> hints =
      Property32(connection, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, kWmHintsFields);
  // Without hints the window manager maps the window as an ordinary one anyway.
  if (hints.empty()) return;
  // Pads a shorter property with zeros, so that the index below and the nine values sent stay
  // inside the vector.
  hints.resize(kWmHintsFields);
  // The manager heeds the initial state only with this bit set. The other flags survive: 1 becomes
  // 3.
  hints[0] |= kWmHintsStateHint;
  hints[kWmHintsInitialState] = kNormalState;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS,
                      XCB_ATOM_WM_HINTS, 32, kWmHintsFields, hints.data());
  xcb_flush(connection);
}

void AskToStayAbove(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t above = InternAtom(connection, "_NET_WM_STATE_ABOVE");
  // Asked only for the root of the screen this window is on, where the message must go.
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
  if (state == XCB_ATOM_NONE || above == XCB_ATOM_NONE || tree == nullptr) {
    std::free(tree);
    return;
  }
  const xcb_window_t root = tree->root;
  std::free(tree);
  // X carries every event in 32 bytes.
  static_assert(sizeof(xcb_client_message_event_t) == 32);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = state;
  message.data.data32[0] = kNetWmStateAdd;
  message.data.data32[1] = above;
  message.data.data32[3] = kSourceApplication;
  // Window managers select these events on the root window, so this mask is what brings the
  // message to them.
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

void SetStaysAbove(QWidget& window, bool above) {
  Qt::WindowFlags flags = window.windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, above);
  if (flags == window.windowFlags()) return;
  QWindow* handle = window.windowHandle();
  // With no native window yet there is none to lose, so the plain setter will do.
  if (handle == nullptr) {
    window.setWindowFlags(flags);
    return;
  }
  // The widget's record and the window's: Qt reads the window's when it maps it again.
  window.overrideWindowFlags(flags);
  handle->setFlags(flags);
}
