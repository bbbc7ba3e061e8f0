/*
 * Turns a D-Bus address into the Unix sockets it names, and picks the system bus's address from
 * the environment or a default. BusSockets splits the text into entries at ";" and each entry's
 * values at ",", and unescapes a value only after splitting, so an escaped separator stays part of
 * the name.
 */
#include "platform/linux/BusAddress.h"

#include <cstdlib>
#include <optional>

namespace {

// libdbus's own default, which the system's daemon listens on.
constexpr char kStandardSystemBus[] = "unix:path=/var/run/dbus/system_bus_socket";

// Gives at least one part, empty for empty text, and keeps empty parts between separators. The
// parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value with its "%xx" escapes resolved; nothing for a broken escape.
std::optional<std::string> Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      out += value[i];
      continue;
    }
    // Both digits must be there: "%2f" gives 2 * 16 + 15 = 47, a slash, while "%2" at the end is
    // broken.
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = HexDigit(value[i + 1]), low = HexDigit(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

std::vector<BusSocket> BusSockets(std::string_view address) {
  std::vector<BusSocket> sockets;
  for (std::string_view entry : Split(address, ';')) {
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos || entry.substr(0, colon) != "unix") continue;
    std::optional<BusSocket> found;
    // found may already hold a socket when a later pair proves bad, so this flag is what drops the
    // whole entry, as for "unix:path=/a,abstract=b".
    bool broken = false;
    for (std::string_view pair : Split(entry.substr(colon + 1), ',')) {
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string_view key = pair.substr(0, equals);
      if (key != "path" && key != "abstract") continue;
      const std::optional<std::string> value = Unescape(pair.substr(equals + 1));
      // Both kinds at once, or one twice, is no address a daemon listens on.
      if (!value || value->empty() || found) {
        broken = true;
        break;
      }
      found = BusSocket{*value, key == "abstract"};
    }
    if (found && !broken) sockets.push_back(*found);
  }
  return sockets;
}

std::string SystemBusAddress() {
  const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  // A variable that is set but empty counts as unset.
  return address != nullptr && *address != '\0' ? address : kStandardSystemBus;
}
