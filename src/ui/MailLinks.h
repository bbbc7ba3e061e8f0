#pragma once
#include <string>
#include <string_view>

// The addresses the About tab's mail links open. They go to the mail program as
// they are: the line breaks of the report's body are already written as %0D%0A,
// and nothing else is encoded.

// A feedback mail to the address, with its subject.
std::string FeedbackMailUrl(std::string_view address);

// A problem report to the address: the subject and a body with the version in its
// headline ("b" behind it for a pre-release) and empty headings to fill in.
std::string BugReportMailUrl(std::string_view address, std::string_view fileVersionText,
                             bool preRelease);
