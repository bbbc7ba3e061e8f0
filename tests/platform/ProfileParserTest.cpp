#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ProfileParser.h"

namespace {

std::string Show(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return out;
}

TEST(ProfileParser, ReadsValues) {
  struct Case {
    std::string text, section, key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"[a]\nk=v\n", "a", "k", "v"},
      {"[General]\r\nOn_Top=Yes\r\n", "general", "ON_TOP", "Yes"},
      {"  [ a ]  \n  k  =  v w  \n", "a", "k", "v w"},
      {"[a]\n\tk\t=\tv\t\n", " a ", " k ", "v"},
      {"[a]\nk=v", "a", "k", "v"},
      {"[a]\r\nk=v\r", "a", "k", "v"},
      {"[a]\nk=\n", "a", "k", ""},
      {"[a]\nk=a=b\n", "a", "k", "a=b"},
      {"[a]\nk=v ; not a comment\n", "a", "k", "v ; not a comment"},
      {"[a] trailing words\nk=v\n", "a", "k", "v"},
      {"[a\nk=v\n", "a", "k", "v"},
      {"\xEF\xBB\xBF[a]\nk=v\n", "a", "k", "v"},
      {"[a]\n;k=1\nk=2\n", "a", "k", "2"},
      {"[a]\nk=1\nk=2\n", "a", "k", "1"},
      {"[a]\nk=1\n[a]\nk=2\n", "a", "k", "1"},
      {"[a]\nx=1\n[b]\nk=2\n", "a", "k", std::nullopt},
      {"k=1\n[a]\nx=1\n", "a", "k", std::nullopt},
      {"[a]\nk=1\n", "b", "k", std::nullopt},
      {"[a]\nk\n", "a", "k", std::nullopt},
      {"[a]\n=v\n", "a", "", std::nullopt},
      {"", "a", "k", std::nullopt},
      {"[vcache]\r\nminfilecache=2048\r\nchunksize=512\r\n", "vcache", "chunksize", "512"},
      // Names fold to lower case up to the last letter of the alphabet.
      {"[ZONE]\nZed=1\n", "zone", "zed", "1"},
      {"[zone]\nzed=1\n", "ZONE", "ZED", "1"},
      {"[Zz]\nZZ=1\n", "zZ", "zz", "1"},
      // A matching pair of quotes around a value is no part of it; anything else stays.
      {"[a]\nk=\"1\"\n", "a", "k", "1"},
      {"[a]\nk='1'\n", "a", "k", "1"},
      {"[vcache]\r\nchunksize=\"512\"\r\n", "vcache", "chunksize", "512"},
      {"[a]\nk=  \" 1 \"  \n", "a", "k", " 1 "},
      {"[a]\nk=\"\"\n", "a", "k", ""},
      {"[a]\nk=''\n", "a", "k", ""},
      {"[a]\nk=\"\"1\"\"\n", "a", "k", "\"1\""},
      {"[a]\nk=\"a\" and \"b\"\n", "a", "k", "a\" and \"b"},
      {"[a]\nk=\"1\n", "a", "k", "\"1"},
      {"[a]\nk=1\"\n", "a", "k", "1\""},
      {"[a]\nk=\"\n", "a", "k", "\""},
      {"[a]\nk='\n", "a", "k", "'"},
      {"[a]\nk=\"1'\n", "a", "k", "\"1'"},
      {"[a]\n\"k\"=1\n", "a", "k", std::nullopt},
      // Ctrl-Z, the DOS end-of-file mark, is a blank like a space.
      {"[vcache]\r\nchunksize=512\x1A", "vcache", "chunksize", "512"},
      {"[vcache]\r\nchunksize=512\r\n\x1A", "vcache", "chunksize", "512"},
      {"[a]\nk=\x1A 7\x1A\x1A\n", "a", "k", "7"},
      {"[a]\nk=\"7\"\x1A\n", "a", "k", "7"},
      {"\x1A[a]\x1A\n\x1Ak\x1A=1\n", "a", "k", "1"},
      {"[a]\nk=1\x1A" "2\n", "a", "k", "1\x1A" "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " [" + c.section + "] " + c.key);
    EXPECT_EQ(profile::FindValue(c.text, c.section, c.key), c.value);
  }
}

TEST(ProfileParser, ListsTheKeysOfTheFirstSectionOnce) {
  const std::string text = "[a]\nk1=1\n; c=3\nK1=2\nplain line\nk2=3\n[b]\nk3=4\n[A]\nk4=5\n";
  EXPECT_EQ(profile::SectionKeys(text, "A"), (std::vector<std::string>{"k1", "k2"}));
  EXPECT_EQ(profile::SectionKeys(text, "b"), (std::vector<std::string>{"k3"}));
  EXPECT_TRUE(profile::SectionKeys(text, "c").empty());
  EXPECT_TRUE(profile::SectionKeys("[a]\n\n[b]\nk=1\n", "a").empty());
}

TEST(ProfileParser, WritesKeepEverythingElseByteForByte) {
  struct Case {
    std::string text, section, key, value, expected;
  };
  const Case cases[] = {
      // Replaced in place: the key's spelling, the blanks before the value and the
      // line ending stay; what followed the old value goes.
      {"[a]\r\nk = old  \r\n[b]\r\n", "a", "k", "new", "[a]\r\nk = new\r\n[b]\r\n"},
      {"[General]\nOn_Top=No\n", "general", "ON_TOP", "Yes", "[General]\nOn_Top=Yes\n"},
      {"[a]\nk=1\n[a]\nk=2\n", "a", "k", "3", "[a]\nk=3\n[a]\nk=2\n"},
      {"[a]\nk=old", "a", "k", "", "[a]\nk="},
      // A new key after the section's last entry, before blanks and comments.
      {"[a]\nx=1\n\n[b]\ny=2\n", "a", "k", "v", "[a]\nx=1\nk=v\n\n[b]\ny=2\n"},
      {"[a]\nx=1\n; about b\n[b]\n", "a", "k", "v", "[a]\nx=1\nk=v\n; about b\n[b]\n"},
      {"[a]\n[b]\n", "a", "k", "v", "[a]\nk=v\n[b]\n"},
      {"[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v\n"},
      {"[a]\r\nx=1\r\n", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
      {"[a]\r\nx=1\ny=2\r\n", "a", "k", "v", "[a]\r\nx=1\ny=2\r\nk=v\r\n"},
      // A new section at the end, set off by a blank line.
      {"[a]\nx=1\n", "s", "k", "v", "[a]\nx=1\n\n[s]\nk=v\n"},
      {"; top\r\n[a]\r\nx=1\r\n", "s", "k", "v", "; top\r\n[a]\r\nx=1\r\n\r\n[s]\r\nk=v\r\n"},
      {"[a]\nx=1", "s", "k", "v", "[a]\nx=1\n\n[s]\nk=v\n"},
      {"[a]\n\n", "s", "k", "v", "[a]\n\n[s]\nk=v\n"},
      {"", "s", "k", "v", "[s]\nk=v\n"},
      // A text whose one line ends in a lone CR is a CRLF text that lost its last LF.
      {"; top\r", "s", "k", "v", "; top\r\n\r\n[s]\r\nk=v\r\n"},
      {"[a]\r", "a", "k", "v", "[a]\r\nk=v\r\n"},
      // The same lone CR ending the last line stays its ending when the value is replaced.
      {"[a]\nk=old\r", "a", "k", "new", "[a]\nk=new\r"},
      // A stray CR after "=" goes with the old value: kept, it would end the line once
      // the value is empty.
      {"[a]\nk=\rold\n", "a", "k", "new", "[a]\nk=new\n"},
      {"[a]\nk= \r old\n", "a", "k", "new", "[a]\nk= new\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.text) + " [" + c.section + "] " + c.key + "=" + c.value);
    ASSERT_TRUE(profile::CanStore(c.section, c.key, c.value));
    const std::string out = profile::WithValue(c.text, c.section, c.key, c.value);
    EXPECT_EQ(Show(out), Show(c.expected));
    EXPECT_EQ(profile::FindValue(out, c.section, c.key), c.value);
  }
}

TEST(ProfileParser, WritesNamesAndValueWithoutTheirBlanks) {
  const std::string out = profile::WithValue("", " s ", "\tk ", "  v w ");
  EXPECT_EQ(out, "[s]\nk=v w\n");
  EXPECT_EQ(profile::FindValue(profile::WithValue(out, "S", " K", " x "), "s", "k"), "x");
}

// What is written reads back as it was given (trimmed): a value that would lose its
// quotes on reading is written inside one more pair.
TEST(ProfileParser, QuotedValuesReadBackAsWritten) {
  struct Case {
    std::string value, line;  // the value given and the line written for it
  };
  const Case cases[] = {
      {"\"1\"", "k=\"\"1\"\""},
      {"'1'", "k=\"'1'\""},
      {"\"\"", "k=\"\"\"\""},
      {"''", "k=\"''\""},
      {" \"x y\" ", "k=\"\"x y\"\""},
      {"\"a\" and \"b\"", "k=\"\"a\" and \"b\"\""},
      {"\"", "k=\""},
      {"'", "k='"},
      {"\"1", "k=\"1"},
      {"\"1'", "k=\"1'"},
      {"1\"", "k=1\""},
      {"\x1A" "5\x1A", "k=5"},
      {"plain", "k=plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.value));
    ASSERT_TRUE(profile::CanStore("s", "k", c.value));
    const std::string fresh = profile::WithValue("", "s", "k", c.value);
    EXPECT_EQ(fresh, "[s]\n" + c.line + "\n");
    const std::string replaced = profile::WithValue("[s]\r\nk=old\r\nj=2\r\n", "s", "k", c.value);
    EXPECT_EQ(replaced, "[s]\r\n" + c.line + "\r\nj=2\r\n");
    std::string expected(c.value);
    while (!expected.empty() && (expected.front() == ' ' || expected.front() == '\x1A')) expected.erase(0, 1);
    while (!expected.empty() && (expected.back() == ' ' || expected.back() == '\x1A')) expected.pop_back();
    EXPECT_EQ(profile::FindValue(fresh, "s", "k"), expected);
    EXPECT_EQ(profile::FindValue(replaced, "s", "k"), expected);
  }
}

// Setting many keys in one pass gives the text that setting them one by one gives.
TEST(ProfileParser, ManyKeysAtOnceMatchOneByOne) {
  using Entries = std::vector<profile::Entry>;
  const Entries settings = {
      {"position", "Top", "44"},          {"position", "Left", "33"},
      {"general", "Kilobytes", "Yes"},    {"general", "On_Top", "Yes"},
      {"general", "Refresh", "1000"},     {"general", "Gradient", "Yes"},
      {"general", "MinToTray", "No"},     {"general", "ClearClip", "No"},
      {"optimization", "Maximum", "No"},  {"optimization", "Force", "Yes"},
      {"optimization", "To_Free", "90"},  {"history", "Show_Physical", "Yes"},
      {"history", "Show_Virtual", "No"},  {"history", "History_On", "Yes"}};
  const Entries mixed = {
      {"b", "new", "1"}, {"A", "K", "2"}, {" c ", "x", "3"}, {"a", "k", "4"},
      {"b", "y", "'q'"}, {"C", "X", "5"}, {"d", "z", ""},    {"a", "j", "6"}};
  // A key emptied, then set again.
  const Entries again = {{"a", "k", ""}, {"a", "k", "v"}};
  const std::string texts[] = {
      "",
      "[a]\nk=1",
      "[b]\r\ny=2\r\n; tail\r\n\r\n[a]\r\nk = 1 \r\n",
      "[a]\nk=1\nK=2\n[a]\nk=3\nj=4\n",
      "\xEF\xBB\xBF[general]\nRefresh=250\n  \n",
      "; kept\r\n[History]\r\nhistory_on=No\r\nColour=red\r\n\r\n[extra]\r\nA=1\r\n\r\n"
      "[position]\r\nLeft=7\r\nTop=8\r\n",
      "[a]\n\n",
      "[d]\n[b]\nplain line",
      "[c]\r\nx=0\r",
      "[a]\nk=1\r",
      "[a]\nk=\r1\n",
      "; note\r",
      "[b]\r",
      "   ",
  };
  for (const Entries& entries : {settings, mixed, again}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(Show(text));
      std::string oneByOne = text;
      for (const profile::Entry& e : entries)
        oneByOne = profile::WithValue(oneByOne, e.Section, e.Key, e.Value);
      EXPECT_EQ(Show(profile::WithValues(text, entries)), Show(oneByOne));
    }
  }
  // A key named twice keeps its first place and spelling and takes its last value.
  EXPECT_EQ(Show(profile::WithValues("[b]\r\ny=2\r\n", mixed)),
            Show("[b]\r\ny=\"'q'\"\r\nnew=1\r\n\r\n[A]\r\nK=4\r\nj=6\r\n\r\n"
                 "[c]\r\nx=5\r\n\r\n[d]\r\nz=\r\n"));
}

TEST(ProfileParser, ErasesEverySectionOfTheNameWhole) {
  const std::string text =
      "; top\n[a]\nx=1\n\n[VCache]\nk=1\n; c\nj=2\n\n[b]\ny=2\n[vcache]\nk=3";
  const std::optional<std::string> out = profile::WithoutSection(text, "vcache");
  ASSERT_TRUE(out);
  EXPECT_EQ(Show(*out), Show("; top\n[a]\nx=1\n\n[b]\ny=2\n"));
  EXPECT_EQ(profile::FindValue(*out, "vcache", "k"), std::nullopt);
  EXPECT_EQ(profile::FindValue(*out, "b", "y"), "2");

  EXPECT_EQ(profile::WithoutSection("[a]\r\nx=1\r\n", "b"), std::nullopt);
  EXPECT_EQ(profile::WithoutSection("[a]\r\nx=1\r\n[b]\r\n", "b"), "[a]\r\nx=1\r\n");
}

TEST(ProfileParser, RefusesWhatWouldNotReadBack) {
  struct Case {
    std::string section, key, value;
    bool ok;
  };
  const Case cases[] = {
      {"a", "k", "v", true},
      {"", "k", "v", true},
      {"a", "k", "", true},
      {"a b", "k;x", "v[=]", true},
      {"a", "k", "line\nbreak", false},
      {"a", "k", "cr\rhere", false},
      {"a\n", "k", "v", false},
      {"a", "k\r\n", "v", false},
      {"a]", "k", "v", false},
      {"a", "", "v", false},
      {"a", "   ", "v", false},
      {"a", "k=x", "v", false},
      {"a", "[k", "v", false},
      {"a", " ;k", "v", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show("[" + c.section + "] " + c.key + "=" + c.value));
    EXPECT_EQ(profile::CanStore(c.section, c.key, c.value), c.ok);
  }
}

}  // namespace
