#include "engine/ShownName.h"

#include <cstdint>

namespace {

struct Character {
  std::uint32_t code = 0;
  std::size_t length = 1;  // bytes; 1 for a byte that starts no valid sequence
  bool valid = false;
};

// The character at the start of text, or the first byte alone when it starts no
// well-formed UTF-8 sequence (overlong forms, surrogates and values past U+10FFFF
// are not).
Character Decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  std::uint32_t code, least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = code << 6 | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length, true};
}

bool IsControl(std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsBidiFormatting(std::uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string ShownName(std::string_view name, std::size_t maxBytes) {
  std::string shown;
  std::size_t at = 0;
  while (at < name.size()) {
    const Character c = Decode(name.substr(at));
    if (at + c.length > maxBytes) break;
    if (!c.valid || IsControl(c.code) || IsBidiFormatting(c.code))
      shown += '?';
    else
      shown.append(name.substr(at, c.length));
    at += c.length;
  }
  if (at < name.size()) shown += "...";
  return shown;
}
