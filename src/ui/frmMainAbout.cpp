// The About tab's links: a problem report and a feedback mail, and the web page.
#include <stdexcept>

#include "controls/FileVersionU.h"
#include "ui/AboutText.h"
#include "ui/MailLinks.h"
#include "ui/frmMainU.h"

void TfrmMainCorvane::lbEmailClick(QObject*) { world_.Urls.Open(FeedbackMailUrl(FeedbackAddress)); }

void TfrmMainCorvane::lbReportClick(QObject*) {
  if (!FileVer) throw std::logic_error("The version reader is not running");
  world_.Urls.Open(BugReportMailUrl(FeedbackAddress, FileVer->FileVersionText, FileVer->IsPreRelease));
}

void TfrmMainCorvane::lbURLClick(QObject*) { world_.Urls.Open(WebPageAddress); }
