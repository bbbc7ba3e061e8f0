// Profile texts and whole numbers from arbitrary bytes: nothing may crash, hang or
// read outside the input, a value written into any text reads back as written while
// every other key of its section keeps its value, and keys set in one pass give the
// text that setting them one by one gives.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileParser.h"
#include "platform/WholeNumber.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The blanks the parser trims from names and values: a CR ending a key is a CRLF line's.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1A'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The conversion worked out a second way, with the standard library's parser.
std::optional<std::int32_t> Expected(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  int base = 10;
  if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  bool negative = false;
  if (base == 10 && !s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '-' || s[0] == '+') return std::nullopt;
  while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (base == 16) {
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  if (v > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
}

void CheckConversion(const std::string& text) {
  std::optional<std::int32_t> got;
  try {
    got = StrToInt(text);
  } catch (const EConvertError& e) {
    const std::string what = e.what();
    if (text.size() <= 64) {
      // what() is a C string: a NUL in the text ends the message there.
      const std::string message = "'" + text + "' is not a valid integer value";
      Check(what == message.c_str());
    } else if (text.find('\0') == std::string::npos) {
      // A long text shows 64 characters of its start and "..."; the cut never splits a
      // character, which the unit tests check on chosen texts.
      const std::string_view tail = "' is not a valid integer value";
      Check(what.size() > tail.size() + 1 && what.front() == '\'' && what.ends_with(tail));
      std::string_view shown(what);
      shown = shown.substr(1, shown.size() - 1 - tail.size());
      if (shown != text) {
        Check(shown.ends_with("..."));
        shown.remove_suffix(3);
        Check(shown.size() >= 64 && shown.size() <= 4 * 64 && text.starts_with(shown));
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0; });
        Check(!ascii || shown.size() == 64);
      }
    }
  }
  Check(got == Expected(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = in.ConsumeRandomLengthString(16);
  const std::string key = in.ConsumeRandomLengthString(16);
  const std::string value = in.ConsumeRandomLengthString(32);
  const std::string section2 = in.ConsumeRandomLengthString(16);
  const std::string key2 = in.ConsumeRandomLengthString(16);
  const std::string value2 = in.ConsumeRandomLengthString(32);
  const std::string text = in.ConsumeRemainingBytesAsString();

  CheckConversion(key);
  CheckConversion(value);

  const std::optional<std::string> found = profile::FindValue(text, section, key);
  if (found) CheckConversion(*found);
  const auto keys = profile::SectionKeys(text, section);
  if (found) Check(!keys.empty());

  if (const auto erased = profile::WithoutSection(text, section)) {
    Check(erased->size() < text.size());
    Check(!profile::FindValue(*erased, section, key));
    Check(profile::SectionKeys(*erased, section).empty());
  }

  if (!profile::CanStore(section, key, value)) return 0;
  const std::string written = profile::WithValue(text, section, key, value);
  Check(profile::FindValue(written, section, key) == std::string(TrimBlanks(value)));
  for (const std::string& other : keys) {
    const std::string_view a = TrimBlanks(other), b = TrimBlanks(key);
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i)
      same = std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[i]));
    if (!same) Check(profile::FindValue(written, section, other) == profile::FindValue(text, section, other));
  }

  if (!profile::CanStore(section2, key2, value2)) return 0;
  const std::vector<profile::Entry> entries = {{section, key, value}, {section2, key2, value2},
                                               {section, key2, value}};
  std::string oneByOne = text;
  for (const profile::Entry& e : entries) oneByOne = profile::WithValue(oneByOne, e.Section, e.Key, e.Value);
  Check(profile::WithValues(text, entries) == oneByOne);
  return 0;
}
