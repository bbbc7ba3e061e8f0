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
