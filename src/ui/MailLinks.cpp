#include "ui/MailLinks.h"

namespace {

// The mail program takes "%0D%0A" for a line break; each heading is followed by an
// empty line.
constexpr std::string_view kReportBody =
    " BUGREPORT *** %0D%0A%0D%0A"
    "OPERATING SYSTEM:%0D%0A%0D%0A"
    "AMOUNT OF RAM (MB):%0D%0A%0D%0A"
    "SWAP-FILE SIZE (MB):%0D%0A%0D%0A"
    "PROBLEM DESCRIPTION:";

}  // namespace

std::string FeedbackMailUrl(std::string_view address) {
  std::string url = "mailto: ";
  url += address;
  url += "?subject=Corvane Feedback:";
  return url;
}

std::string BugReportMailUrl(std::string_view address, std::string_view fileVersionText,
                             bool preRelease) {
  std::string url = "mailto: ";
  url += address;
  url += "?subject=Corvane Bug:&body=*** CORVANE V";
  url += fileVersionText;
  if (preRelease) url += 'b';
  url += kReportBody;
  return url;
}
