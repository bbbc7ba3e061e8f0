#include "platform/qt/WindowDecorations.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The Motif window-manager hints, as window managers still read them.
constexpr std::uint32_t kHintFunctions = 1u << 0;
constexpr std::uint32_t kHintDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorTitle = 1u << 3;

// A _NET_WM_STATE request: add the named states, asked for by an ordinary application.
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kSourceApplication = 1;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

void AskForTitleBarOnly(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const xcb_atom_t hintsAtom = InternAtom(connection, "_MOTIF_WM_HINTS");
  if (hintsAtom == XCB_ATOM_NONE) return;
  const std::uint32_t hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove,
                                  kDecorBorder | kDecorTitle, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      hintsAtom, hintsAtom, 32, 5, hints);
  xcb_flush(connection);
}

void AskToStayAbove(QWidget& window) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
  const xcb_atom_t above = InternAtom(connection, "_NET_WM_STATE_ABOVE");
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
  if (handle == nullptr) {
    window.setWindowFlags(flags);
    return;
  }
  // The widget's record and the window's: Qt reads the window's when it maps it again.
  window.overrideWindowFlags(flags);
  handle->setFlags(flags);
}
