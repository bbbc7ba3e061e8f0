#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/WholeNumber.h"

namespace {

struct Case {
  std::string text;
  std::optional<std::int32_t> value;  // nothing: the conversion must fail
};

std::string Show(const std::string& text) { return "\"" + text + "\""; }

TEST(StrToInt, AcceptsAndRejectsTheDocumentedForms) {
  const Case cases[] = {
      // Decimal and its bounds.
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"+2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      // Every hexadecimal prefix, digits in both cases, the bit pattern kept.
      {"$1f", 31},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1f", 31},
      {"0X1F", 31},
      {"$200", 512},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0xffffffff", -1},
      {"$0000000FF", 255},  // leading zeros do not count toward the 32 bits
      {"$100000000", std::nullopt},
      {"0x1FFFFFFFF", std::nullopt},
      {"-$10", std::nullopt},
      {"$-10", std::nullopt},
      {"+0x10", std::nullopt},
      // Blanks: skipped in front, never behind or inside.
      {"  12", 12},
      {"   $10", 16},
      {" -5", -5},
      {"12 ", std::nullopt},
      {"$10 ", std::nullopt},
      {"- 5", std::nullopt},
      {"1 2", std::nullopt},
      {"\t12", std::nullopt},
      // Nothing to convert.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"0x", std::nullopt},
      {" 0X", std::nullopt},
      // Other characters.
      {"12a", std::nullopt},
      {"1a2", std::nullopt},
      {"a12", std::nullopt},
      {"$1G", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"0b101", std::nullopt},
      {std::string("1\0" "2", 3), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text));
    if (c.value) {
      EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
  }
}

TEST(StrToInt, FailureQuotesTheWholeText) {
  for (const std::string text : {"  12a ", "", "$"}) {
    try {
      StrToInt(text);
      ADD_FAILURE() << Show(text) << " was accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}

// A failure quotes at most 64 characters of the text, so a value of megabytes does not
// land whole in a message (and an error box); a longer text shows its first 64 and
// "...", never a UTF-8 character cut in two.
TEST(StrToInt, FailureShowsAtMost64Characters) {
  const std::string e = "\xC3\xA9";          // é, 2 bytes
  const std::string euro = "\xE2\x82\xAC";   // €, 3 bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // 𝄞, 4 bytes
  const std::string x63(63, 'x'), x64(64, 'x');
  const auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {x64, x64},
      {x64 + "y", x64 + "..."},
      {"1" + std::string(50u << 20, '2'), "1" + std::string(63, '2') + "..."},
      {x63 + e, x63 + e},
      {x63 + e + "z", x63 + e + "..."},
      {x63 + euro + euro, x63 + euro + "..."},
      {x63 + clef + "1", x63 + clef + "..."},
      {times(e, 64), times(e, 64)},
      {times(e, 65), times(e, 64) + "..."},
      {times(clef, 70), times(clef, 64) + "..."},
      // Bytes that start no whole character count one each.
      {std::string(70, '\x80'), std::string(64, '\x80') + "..."},
      {std::string(70, '\xFF'), std::string(64, '\xFF') + "..."},
      {x63 + "\xE2\x82", x63 + "\xE2..."},
      {x63 + "\xC3", x63 + "\xC3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.shown));
    try {
      StrToInt(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& err) {
      EXPECT_EQ(std::string(err.what()), "'" + c.shown + "' is not a valid integer value");
    }
  }
}

}  // namespace
