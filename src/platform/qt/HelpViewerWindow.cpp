#include "platform/qt/HelpViewerWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/qt/Guard.h"

namespace {

const QString kTopicScheme = QStringLiteral("topic");

QString Escaped(const std::string& text) { return QString::fromUtf8(text).toHtmlEscaped(); }

QString TopicLink(int number, const QString& text) {
  return QStringLiteral("<a href=\"%1:%2\">%3</a>").arg(kTopicScheme).arg(number).arg(text);
}

QString SpansHtml(const std::vector<HelpSpan>& spans) {
  QString html;
  for (const HelpSpan& span : spans)
    html += span.Link ? TopicLink(*span.Link, Escaped(span.Text)) : Escaped(span.Text);
  return html;
}

// A page's HTML: blocks, and runs of list items between them.
class PageHtml {
 public:
  void Item(const QString& html) { items_.push_back(html); }
  void Block(const QString& html) {
    EndList();
    html_ += html;
  }
  QString Done() {
    EndList();
    return std::move(html_);
  }

 private:
  // Qt lays a list out in time that grows with the square of its items, and a file
  // may list many thousands. A long run is written as lists of kChunk items, one
  // right below the other, which looks the same as one list.
  static constexpr qsizetype kChunk = 32;

  void EndList() {
    for (qsizetype i = 0; i < items_.size(); i += kChunk) {
      const bool first = i == 0, last = i + kChunk >= items_.size();
      html_ += first && last ? QStringLiteral("<ul>")
               : first      ? QStringLiteral("<ul style=\"margin-bottom:0px\">")
               : last       ? QStringLiteral("<ul style=\"margin-top:0px\">")
                            : QStringLiteral("<ul style=\"margin-top:0px;margin-bottom:0px\">");
      for (qsizetype j = i; j < std::min(i + kChunk, items_.size()); ++j)
        html_ += QStringLiteral("<li>") + items_[j] + QStringLiteral("</li>");
      html_ += QStringLiteral("</ul>");
    }
    items_.clear();
  }

  QString html_;
  QStringList items_;
};

// "1 link", "3 more topics".
QString Counted(std::size_t count, const char* what) {
  return QStringLiteral("%1 %2%3")
      .arg(static_cast<qulonglong>(count))
      .arg(QLatin1String(what))
      .arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString TopicHtml(const HelpTopic& topic) {
  const HelpExcerpt shown =
      Excerpt(topic, HelpViewerWindow::TopicCharactersShown, HelpViewerWindow::TopicLinksShown);
  PageHtml page;
  for (const HelpBlock& block : shown.Body) {
    switch (block.Kind) {
      case HelpBlockKind::Item:
        page.Item(SpansHtml(block.Spans));
        break;
      case HelpBlockKind::Paragraph:
        page.Block(QStringLiteral("<p>") + SpansHtml(block.Spans) + QStringLiteral("</p>"));
        break;
      case HelpBlockKind::Verbatim:
        page.Block(QStringLiteral("<pre>") + SpansHtml(block.Spans) + QStringLiteral("</pre>"));
        break;
    }
  }
  if (shown.CharactersLeft > 0) {
    QString line = QStringLiteral("<p>and ") + Counted(shown.CharactersLeft, "more character") +
                   QStringLiteral(" of this topic");
    if (shown.LinksLeft > 0) line += QStringLiteral(" with ") + Counted(shown.LinksLeft, "link");
    page.Block(line + QStringLiteral(", not shown here</p>"));
  }
  return page.Done();
}

// The problems listed below the contents; a file that is not a help file at all has
// one on nearly every line, and the first ones are enough to say what is wrong.
constexpr std::size_t kProblemsListed = 100;

QString ContentsHtml(const HelpFile& file) {
  // One look-up table for the listed part: a file may list many thousands of topics.
  const std::size_t listed = std::min(file.Contents.size(), HelpViewerWindow::ContentsListed);
  std::unordered_map<int, const std::string*> titles;
  titles.reserve(listed);
  for (std::size_t i = 0; i < listed; ++i)
    if (file.Contents[i].Topic) titles.emplace(*file.Contents[i].Topic, nullptr);
  for (const HelpTopic& topic : file.Topics)
    if (const auto wanted = titles.find(topic.Number); wanted != titles.end()) wanted->second = &topic.Title;
  PageHtml page;
  for (std::size_t i = 0; i < listed; ++i) {
    const HelpContentsEntry& entry = file.Contents[i];
    if (entry.Topic)
      page.Item(TopicLink(*entry.Topic, Escaped(*titles.at(*entry.Topic))));
    else
      page.Block(QStringLiteral("<p><b>") + Escaped(entry.Heading) + QStringLiteral("</b></p>"));
  }
  const auto unlisted = std::count_if(file.Contents.begin() + static_cast<std::ptrdiff_t>(listed), file.Contents.end(),
                                      [](const HelpContentsEntry& entry) { return entry.Topic.has_value(); });
  if (unlisted > 0)
    page.Block(QStringLiteral("<p>and ") + Counted(static_cast<std::size_t>(unlisted), "more topic") +
               QStringLiteral(", not listed here</p>"));
  if (!file.Problems.empty()) {
    page.Block(QStringLiteral("<p><b>Problems in this help file</b></p>"));
    const std::size_t listed = std::min(file.Problems.size(), kProblemsListed);
    for (std::size_t i = 0; i < listed; ++i)
      page.Item(QStringLiteral("Line %1: %2").arg(file.Problems[i].Line).arg(Escaped(file.Problems[i].Message)));
    if (file.Problems.size() > listed)
      page.Item(QStringLiteral("and %1 more").arg(static_cast<qulonglong>(file.Problems.size() - listed)));
  }
  return page.Done();
}

// A window to a screen reader, named by its title, so that it is announced when it
// opens; a plain widget would be a nameless filler.
QAccessibleInterface* ViewerInterface(const QString& className, QObject* object) {
  if (className != QLatin1String(HelpViewerWindow::staticMetaObject.className())) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

HelpViewerWindow::HelpViewerWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  QAccessible::installFactory(ViewerInterface);
  setObjectName(QStringLiteral("HelpViewerWindow"));
  setWindowTitle(QStringLiteral("Corvane Help"));
  resize(460, 420);

  btContents = new QPushButton(QStringLiteral("&Contents"), this);
  btBack = new QPushButton(QStringLiteral("&Back"), this);
  lbTitle = new QLabel(this);
  QFont titleFont = lbTitle->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  lbTitle->setFont(titleFont);
  lbTitle->setWordWrap(true);
  txtPage = new QTextBrowser(this);
  // Links are ours to follow, so that Back knows every page.
  txtPage->setOpenLinks(false);
  txtPage->setOpenExternalLinks(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btContents);
  buttons->addWidget(btBack);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(lbTitle);
  layout->addWidget(txtPage, 1);

  connect(btContents, &QPushButton::clicked, this, [this] { Guarded([this] { OpenContents(); }); });
  connect(btBack, &QPushButton::clicked, this, [this] { Guarded([this] { GoBack(); }); });
  connect(txtPage, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { Guarded([&] { LinkClicked(url); }); });
  // The desktop's Back key as well as the button's own Alt+B (a shortcut set on the
  // button would take the place of its mnemonic).
  auto* back = new QShortcut(QKeySequence::Back, this);
  connect(back, &QShortcut::activated, btBack, &QPushButton::animateClick);
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, [this] { Guarded([this] { this->close(); }); });
  UpdateBack();
}

void HelpViewerWindow::SetHelpFile(std::shared_ptr<const HelpFile> file) { file_ = std::move(file); }

void HelpViewerWindow::OpenTopic(int number) { Navigate(number, true); }

void HelpViewerWindow::OpenContents() { Navigate(ContentsPage, true); }

void HelpViewerWindow::GoBack() {
  if (back_.empty()) return;
  const int page = back_.back();
  back_.pop_back();
  Navigate(page, false);
}

void HelpViewerWindow::ForgetHistory() {
  back_.clear();
  shown_.reset();
  UpdateBack();
}

void HelpViewerWindow::Navigate(int page, bool remember) {
  if (page != ContentsPage && file_->Find(page) == nullptr) page = ContentsPage;
  if (remember && shown_ && *shown_ != page) back_.push_back(*shown_);
  Render(page);
  shown_ = page;
  UpdateBack();
}

void HelpViewerWindow::Render(int page) {
  if (const HelpTopic* topic = file_->Find(page); page != ContentsPage && topic != nullptr) {
    lbTitle->setText(QString::fromUtf8(topic->Title));
    txtPage->setHtml(TopicHtml(*topic));
  } else {
    lbTitle->setText(QStringLiteral("Contents"));
    txtPage->setHtml(ContentsHtml(*file_));
  }
  // The page's text is read under its title.
  txtPage->setAccessibleName(lbTitle->text());
}

void HelpViewerWindow::LinkClicked(const QUrl& url) {
  if (url.scheme() != kTopicScheme) return;
  bool ok = false;
  const int number = url.path().toInt(&ok);
  OpenTopic(ok ? number : ContentsPage);
}

void HelpViewerWindow::UpdateBack() { btBack->setEnabled(!back_.empty()); }
