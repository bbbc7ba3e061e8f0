#pragma once
#include <QPointer>
#include <QWidget>
#include <string>

#include "platform/HelpViewer.h"
#include "platform/qt/HelpViewerWindow.h"

// The program's help viewer: one window, made when help is first asked for and
// reused after. The file is read anew for every request, its name taken as given
// (a bare name is looked up in the current directory). A file that is missing,
// unreadable or not a regular file shows nothing, and so does one that holds neither
// a topic nor a problem; a damaged file shows what is sound and lists its problems
// on the contents page.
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

 private:
  // A topic, or the contents for HelpViewerWindow::ContentsPage.
  void Show(const std::string& helpFile, int page);

  QPointer<QWidget> owner_;
  QPointer<HelpViewerWindow> window_;
};
