#include "platform/qt/QtHelpViewer.h"

#include <sys/stat.h>

#include <optional>

#include "platform/HelpFile.h"
#include "platform/linux/WholeFile.h"

namespace {

// Far above any help text; a larger file is not ours and is not read into memory.
constexpr off_t kMaxHelpFileSize = 4 * 1024 * 1024;

std::optional<std::string> ReadHelpBytes(const std::string& path) {
  // Only a regular file: opening a FIFO of that name would wait for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxHelpFileSize)
    return std::nullopt;
  return ReadWholeFile(path);
}

}  // namespace

QtHelpViewer::QtHelpViewer(QWidget* owner) : owner_(owner) {}

QtHelpViewer::~QtHelpViewer() { delete window_.data(); }

void QtHelpViewer::ShowTopic(const std::string& helpFile, int topic) { Show(helpFile, topic); }

void QtHelpViewer::ShowContents(const std::string& helpFile) {
  Show(helpFile, HelpViewerWindow::ContentsPage);
}

void QtHelpViewer::Show(const std::string& helpFile, int page) {
  const std::optional<std::string> bytes = ReadHelpBytes(helpFile);
  if (!bytes) return;
  HelpFile file = ParseHelpFile(*bytes);
  if (file.Topics.empty()) return;
  if (window_ == nullptr) window_ = new HelpViewerWindow(owner_);
  // A window the user closed starts afresh; an open one keeps its way back.
  if (!window_->isVisible()) window_->ForgetHistory();
  window_->SetHelpFile(std::move(file));
  window_->OpenTopic(page);
  window_->show();
  window_->raise();
  window_->activateWindow();
}
