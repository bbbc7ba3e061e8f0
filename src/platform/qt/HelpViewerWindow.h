#pragma once
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/HelpFile.h"

class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;

// A small window that shows one page of a help file at a time: a topic with its title,
// its text and its links to other topics, or the contents list. Back returns to the
// pages shown before, most recent first.
class HelpViewerWindow : public QWidget {
  Q_OBJECT
 public:
  // The page number of the contents list; topic numbers are never negative.
  static constexpr int ContentsPage = -1;
  // The most lines of the file's contents the contents page lists (headings and
  // topics), followed by how many topics it leaves out. Qt lays out and keeps a page
  // in time and memory that grow with its lines, far beyond the file's own size: a
  // file of a few MiB could list hundreds of thousands, and the window would freeze
  // for seconds and keep hundreds of MB.
  static constexpr std::size_t ContentsListed = 1000;
  // The most of one topic a page shows, for the same reason, followed by how much of
  // it is left out: a topic of a few MiB could hold half a million links. Some ten
  // times the longest topic a help needs.
  static constexpr std::size_t TopicCharactersShown = 50000;
  static constexpr std::size_t TopicLinksShown = 1000;

  // With an owner, the window stays above it and goes when it goes.
  explicit HelpViewerWindow(QWidget* owner = nullptr);

  // The help file the pages come from, shared with whoever keeps it for later.
  // Pages already on Back's list stay there.
  void SetHelpFile(std::shared_ptr<const HelpFile> file);
  // The topic of that number, or the contents when there is none; the page shown
  // until now goes onto Back's list.
  void OpenTopic(int number);
  void OpenContents();
  void GoBack();
  void ForgetHistory();

  // The topic shown, ContentsPage, or nothing before the first page.
  std::optional<int> ShownPage() const { return shown_; }

  QLabel* lbTitle;
  QTextBrowser* txtPage;
  QPushButton* btContents;
  QPushButton* btBack;

 private:
  void Navigate(int page, bool remember);
  void Render(int page);
  void LinkClicked(const QUrl& url);
  void UpdateBack();

  std::shared_ptr<const HelpFile> file_ = std::make_shared<const HelpFile>();
  std::optional<int> shown_;
  std::vector<int> back_;
};
