#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/HelpFile.h"
#include "platform/HelpViewer.h"
#include "platform/linux/HelpFileReader.h"
#include "platform/qt/HelpViewerWindow.h"

// The program's help viewer: one window, made when help is first asked for and
// reused after. The file is opened anew for every request, its name taken as given
// (a bare name is looked up in the current directory). A file that is missing,
// unreadable or not a regular file shows nothing, and so does one that holds neither
// a topic nor a problem; a damaged file shows what is sound and lists its problems
// on the contents page.
//
// A file at the size cap takes seconds to parse: it is read and parsed on a thread of
// its own while the window goes on, and the page comes once it is parsed. The parsed
// file is kept while the file stays as it was, so that the next request shows its page
// at once. A parse is never waited for: one whose page is no longer wanted, or that
// is still running when the program ends, is left to finish on its own.
class QtHelpViewer : public IHelpViewer {
 public:
  // With an owner, the help window stays above it (an always-on-top main window
  // would hide it otherwise) and is closed with it.
  explicit QtHelpViewer(QWidget* owner = nullptr);
  ~QtHelpViewer() override;
  QtHelpViewer(const QtHelpViewer&) = delete;
  QtHelpViewer& operator=(const QtHelpViewer&) = delete;

  // The window the help window stays above, for a viewer made before that window.
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // An unknown topic shows the contents.
  void ShowTopic(const std::string& helpFile, int topic) override;
  void ShowContents(const std::string& helpFile) override;

  // The window, once a page was shown and while it exists.
  HelpViewerWindow* Window() const { return window_; }
  // Whether the page last asked for waits for its file to be parsed.
  bool Reading() const { return reading_ != nullptr; }

 private:
  struct Parse;
  struct Mailbox;

  // A topic, or the contents for HelpViewerWindow::ContentsPage.
  void Show(const std::string& helpFile, int page);
  void Parsed(const std::shared_ptr<Parse>& parse);
  void Present(int page);

  QPointer<QWidget> owner_;
  QPointer<HelpViewerWindow> window_;
  // The last file parsed and what it was when opened.
  std::shared_ptr<const HelpFile> file_;
  HelpFileStamp stamp_;
  // The parse the page last asked for waits on, and that page.
  std::shared_ptr<Parse> reading_;
  int pendingPage_ = HelpViewerWindow::ContentsPage;
  // Parses post their results to it, on the window's thread.
  QObject receiver_;
  std::shared_ptr<Mailbox> mailbox_;
};
