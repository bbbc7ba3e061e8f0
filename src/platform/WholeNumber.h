#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

// The program's one conversion of user or file text into a whole number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Leading blanks are skipped; then a hexadecimal number ("$", "x", "X", "0x", "0X" and
// at most 32 bits, taken as the bit pattern) or a signed decimal number in the 32-bit
// range. Nothing may follow. Anything else throws EConvertError with
// "'<text>' is not a valid integer value", where a text of more than 64 characters
// is shown as its first 64 (whole UTF-8 characters) followed by "...".
std::int32_t StrToInt(const std::string& text);
