/*
 * Pins the two mailto links character for character: each test runs a table of inputs through one
 * builder function and compares the result with a URL written out in full. Blanks stay raw in both
 * links, and only the line breaks in the bug report's body are percent-encoded.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/MailLinks.h"

namespace {

TEST(MailLinks, FeedbackMailHasOneBlankAfterTheSchemeAndNothingEncoded) {
  const struct {
    const char* address;
    const char* url;
  } cases[] = {
      {"corvane@example.org", "mailto: corvane@example.org?subject=Corvane Feedback:"},
      {"a.b+corvane@mail.example.com", "mailto: a.b+corvane@mail.example.com?subject=Corvane Feedback:"},
  };
  // The plus sign in the second address must come through as it is; encoded as %2B it would fail
  // here.
  for (const auto& c : cases) EXPECT_EQ(FeedbackMailUrl(c.address), c.url) << c.address;
}

// Each heading is followed by two encoded line breaks, which leave an empty line under it for the
// answer.
TEST(MailLinks, BugReportCarriesTheVersionAndTheEmptyHeadings) {
  const struct {
    const char* address;
    const char* version;
    bool preRelease;
    const char* url;
  } cases[] = {
      {"corvane@example.org", "1.0.0", false,
       "mailto: corvane@example.org?subject=Corvane Bug:&body=*** CORVANE V1.0.0 BUGREPORT *** "
       "%0D%0A%0D%0AOPERATING SYSTEM:%0D%0A%0D%0AAMOUNT OF RAM (MB):%0D%0A%0D%0ASWAP-FILE SIZE "
       "(MB):%0D%0A%0D%0APROBLEM DESCRIPTION:"},
      // The pre-release mark stands directly behind the version.
      {"corvane@example.org", "2.5.1.7", true,
       "mailto: corvane@example.org?subject=Corvane Bug:&body=*** CORVANE V2.5.1.7b BUGREPORT *** "
       "%0D%0A%0D%0AOPERATING SYSTEM:%0D%0A%0D%0AAMOUNT OF RAM (MB):%0D%0A%0D%0ASWAP-FILE SIZE "
       "(MB):%0D%0A%0D%0APROBLEM DESCRIPTION:"},
      // A program without a version block.
      {"bugs@example.com", "N/A", false,
       "mailto: bugs@example.com?subject=Corvane Bug:&body=*** CORVANE VN/A BUGREPORT *** "
       "%0D%0A%0D%0AOPERATING SYSTEM:%0D%0A%0D%0AAMOUNT OF RAM (MB):%0D%0A%0D%0ASWAP-FILE SIZE "
       "(MB):%0D%0A%0D%0APROBLEM DESCRIPTION:"},
      // An empty version string stays empty; the pre-release mark still follows.
      {"corvane@example.org", "", true,
       "mailto: corvane@example.org?subject=Corvane Bug:&body=*** CORVANE Vb BUGREPORT *** "
       "%0D%0A%0D%0AOPERATING SYSTEM:%0D%0A%0D%0AAMOUNT OF RAM (MB):%0D%0A%0D%0ASWAP-FILE SIZE "
       "(MB):%0D%0A%0D%0APROBLEM DESCRIPTION:"},
  };
  for (const auto& c : cases) {
    // Three of the four cases share an address, so the trace tells them apart by version and flag;
    // the empty version shows as " pre-release" alone.
    SCOPED_TRACE(std::string(c.version) + (c.preRelease ? " pre-release" : ""));
    EXPECT_EQ(BugReportMailUrl(c.address, c.version, c.preRelease), c.url);
  }
}

}  // namespace
