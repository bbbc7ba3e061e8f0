// The About tab's links: a problem report and a feedback mail, and the web page.
#include <stdexcept>
#include <string>

#include "controls/FileVersionU.h"
#include "ui/AboutText.h"
#include "ui/MailLinks.h"
#include "ui/frmMainU.h"

namespace {

// A link nothing opens would be a click without an answer: the error box says so,
// naming the kind of link (the whole mail address holds the report's body).
void OpenLink(IUrlOpener& urls, const std::string& address) {
  if (urls.Open(address)) return;
  throw std::runtime_error("No program on this desktop opens " + address.substr(0, address.find(':') + 1) +
                           " links");
}

}  // namespace

void TfrmMainCorvane::lbEmailClick(QObject*) { OpenLink(world_.Urls, FeedbackMailUrl(FeedbackAddress)); }

void TfrmMainCorvane::lbReportClick(QObject*) {
  if (!FileVer) throw std::logic_error("The version reader is not running");
  OpenLink(world_.Urls, BugReportMailUrl(FeedbackAddress, FileVer->FileVersionText, FileVer->IsPreRelease));
}

void TfrmMainCorvane::lbURLClick(QObject*) { OpenLink(world_.Urls, WebPageAddress); }
