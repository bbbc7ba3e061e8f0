#include "platform/qt/QtHelpViewer.h"

#include <optional>
#include <utility>

#include "platform/HelpFile.h"
#include "platform/linux/HelpFileReader.h"

QtHelpViewer::QtHelpViewer(QWidget* owner) : owner_(owner) {}

QtHelpViewer::~QtHelpViewer() { delete window_.data(); }

void QtHelpViewer::ShowTopic(const std::string& helpFile, int topic) { Show(helpFile, topic); }

void QtHelpViewer::ShowContents(const std::string& helpFile) {
  Show(helpFile, HelpViewerWindow::ContentsPage);
}

void QtHelpViewer::Show(const std::string& helpFile, int page) {
  std::optional<HelpFile> file = ReadHelpFile(helpFile);
  // A file with problems but no topic still opens: its contents page lists them.
  if (!file || (file->Topics.empty() && file->Problems.empty())) return;
  if (window_ == nullptr) window_ = new HelpViewerWindow(owner_);
  // A window the user closed starts afresh; an open one keeps its way back.
  if (!window_->isVisible()) window_->ForgetHistory();
  window_->SetHelpFile(std::move(*file));
  window_->OpenTopic(page);
  window_->show();
  window_->raise();
  window_->activateWindow();
}
