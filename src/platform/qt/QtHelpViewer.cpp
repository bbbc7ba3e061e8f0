#include "platform/qt/QtHelpViewer.h"

#include <QMetaObject>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/qt/Guard.h"

// One parse: what it reads and, once done, what it found or how it failed.
struct QtHelpViewer::Parse {
  HelpFileStamp Stamp;
  std::shared_ptr<const HelpFile> File;
  std::exception_ptr Failure;
};

// Where parses deliver: the receiver while the viewer lives. The viewer clears it under
// the lock before it goes, so that no parse posts to a receiver on its way out.
struct QtHelpViewer::Mailbox {
  std::mutex Lock;
  QObject* Receiver = nullptr;
};

QtHelpViewer::QtHelpViewer(QWidget* owner) : owner_(owner), mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->Receiver = &receiver_;
}

QtHelpViewer::~QtHelpViewer() {
  {
    const std::lock_guard lock(mailbox_->Lock);
    mailbox_->Receiver = nullptr;
  }
  delete window_.data();
}

void QtHelpViewer::ShowTopic(const std::string& helpFile, int topic) { Show(helpFile, topic); }

void QtHelpViewer::ShowContents(const std::string& helpFile) {
  Show(helpFile, HelpViewerWindow::ContentsPage);
}

void QtHelpViewer::Show(const std::string& helpFile, int page) {
  std::optional<OpenedHelpFile> opened = OpenHelpFile(helpFile);
  if (!opened) return;
  pendingPage_ = page;
  if (file_ != nullptr && opened->Stamp == stamp_) {
    reading_.reset();
    Present(page);
    return;
  }
  if (reading_ != nullptr && opened->Stamp == reading_->Stamp) return;

  auto parse = std::make_shared<Parse>();
  parse->Stamp = opened->Stamp;
  reading_ = parse;
  // The viewer is only reached through its receiver, whose posted calls go with it.
  auto work = [this, parse, mailbox = mailbox_, file = std::make_shared<OpenedHelpFile>(std::move(*opened))] {
    try {
      parse->File = std::make_shared<const HelpFile>(std::move(*file).Read());
    } catch (...) {
      parse->Failure = std::current_exception();
    }
    const std::lock_guard lock(mailbox->Lock);
    if (mailbox->Receiver != nullptr)
      QMetaObject::invokeMethod(
          mailbox->Receiver, [this, parse] { Guarded([&] { Parsed(parse); }); }, Qt::QueuedConnection);
  };
  try {
    std::thread(work).detach();
  } catch (const std::system_error&) {
    // No thread to spare: parsed here, as the window waits for it.
    work();
  }
}

void QtHelpViewer::Parsed(const std::shared_ptr<Parse>& parse) {
  // A later request asked for another file, or was served by the one kept.
  if (parse != reading_) return;
  reading_.reset();
  if (parse->Failure) std::rethrow_exception(parse->Failure);
  file_ = parse->File;
  stamp_ = parse->Stamp;
  Present(pendingPage_);
}

void QtHelpViewer::Present(int page) {
  // A file with problems but no topic still opens: its contents page lists them.
  if (file_->Topics.empty() && file_->Problems.empty()) return;
  if (window_ == nullptr) window_ = new HelpViewerWindow(owner_);
  // A window the user closed starts afresh; an open one keeps its way back.
  if (!window_->isVisible()) window_->ForgetHistory();
  window_->SetHelpFile(file_);
  window_->OpenTopic(page);
  window_->show();
  window_->raise();
  window_->activateWindow();
}
