#include "platform/WholeNumber.h"

#include <cstddef>

namespace {

// A message shows this many characters of the text at most: a value of megabytes
// would otherwise be copied into every message and error box that shows it.
constexpr std::size_t kShownChars = 64;

// The length of the UTF-8 character at i; a byte that starts no whole character
// counts as one of its own.
std::size_t CharLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (text.size() - i < length) return 1;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 1;
  return length;
}

std::string Shown(const std::string& text) {
  std::size_t end = 0;
  for (std::size_t chars = 0; end < text.size(); ++chars) {
    if (chars == kShownChars) return text.substr(0, end) + "...";
    end += CharLength(text, end);
  }
  return text;
}

[[noreturn]] void Reject(const std::string& text) {
  throw EConvertError("'" + Shown(text) + "' is not a valid integer value");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t StrToInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;

  std::size_t hexStart = std::string::npos;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X'))
    hexStart = i + 1;
  else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    hexStart = i + 2;

  if (hexStart != std::string::npos) {
    if (hexStart == text.size()) Reject(text);
    std::uint64_t value = 0;
    for (std::size_t j = hexStart; j < text.size(); ++j) {
      const int digit = HexDigit(text[j]);
      if (digit < 0) Reject(text);
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFull) Reject(text);
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) Reject(text);
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') Reject(text);
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) Reject(text);
  }
  if (negative) value = -value;
  if (value > 2147483647LL) Reject(text);
  return static_cast<std::int32_t>(value);
}
