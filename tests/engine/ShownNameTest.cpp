#include "engine/ShownName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a name looks like once shown: every character that could act on a terminal or
// turn a line around, and every byte that is not UTF-8, as "?"; the rest as it is.
TEST(ShownName, ControlsBidiAndBrokenUtf8BecomeQuestionMarks) {
  using namespace std::string_literals;
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"firefox", "firefox"},
      {"Isolated Web Co", "Isolated Web Co"},            // blanks stay
      {"<b>bold</b> &lt;", "<b>bold</b> &lt;"},          // markup is for the widgets to escape
      {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x90\xA7", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x90\xA7"},
      {"a\nb\tc\rd\x1b[31m", "a?b?c?d?[31m"},             // C0
      {"nul\0x"s, "nul?x"},
      {"del\x7F", "del?"},
      {"csi\xC2\x9B" "31m", "csi?31m"},                  // U+009B, a C1 control
      {"\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0"},        // U+0080, U+009F; U+00A0 is a blank
      {"raw\x9B" "31m", "raw?31m"},                      // a lone continuation byte
      {"\xE2\x80\xAE" "gnp.exe", "?gnp.exe"},            // U+202E, right-to-left override
      {"\xE2\x80\xA9\xE2\x80\xAA\xE2\x80\xAD\xE2\x80\xAF", "\xE2\x80\xA9??\xE2\x80\xAF"},  // U+2029..202F
      {"\xE2\x81\xA5\xE2\x81\xA6\xE2\x81\xA9\xE2\x81\xAA", "\xE2\x81\xA5??\xE2\x81\xAA"},  // U+2065..206A
      {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "???"},       // LRM, RLM, ALM
      {"\xC0\xAF", "??"},                                // an overlong "/"
      {"\xE0\x80\xAF", "???"},                           // overlong in three bytes
      {"\xED\xA0\x80", "???"},                           // a surrogate
      {"\xF4\x90\x80\x80", "????"},                      // past U+10FFFF
      {"\xF5\x80", "??"},
      {"cut\xE2\x80", "cut??"},                          // a character cut short
      {"\xC3" "a", "?a"},                                // a lead byte before ASCII
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.name;
}

// A long name is cut before the first character that does not fit whole, counted in
// the bytes of the name; what replaces a character takes no more room than it.
TEST(ShownName, LongNamesAreCutAtACharacter) {
  const std::string name32(kShownNameBytes, 'a');
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {name32, name32},
      {name32 + "b", name32 + "..."},
      {std::string(kShownNameBytes - 1, 'a') + "\xC3\xA9", std::string(kShownNameBytes - 1, 'a') + "..."},
      {std::string(kShownNameBytes - 2, 'a') + "\xC3\xA9" + "b", std::string(kShownNameBytes - 2, 'a') + "\xC3\xA9..."},
      {std::string(kShownNameBytes - 1, 'a') + "\xE2\x80\xAE", std::string(kShownNameBytes - 1, 'a') + "..."},
      {std::string(kShownNameBytes - 1, 'a') + "\x9B" + "x", std::string(kShownNameBytes - 1, 'a') + "?..."},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownName(c.name), c.shown) << c.name;
  EXPECT_EQ(ShownName("abcdef", 4), "abcd...");
}

}  // namespace
