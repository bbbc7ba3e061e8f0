#include "platform/qt/HelpViewerWindow.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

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

QString TopicHtml(const HelpTopic& topic) {
  QString html;
  bool inList = false;
  for (const HelpBlock& block : topic.Body) {
    const bool item = block.Kind == HelpBlockKind::Item;
    if (item != inList) html += item ? QStringLiteral("<ul>") : QStringLiteral("</ul>");
    inList = item;
    switch (block.Kind) {
      case HelpBlockKind::Item:
        html += QStringLiteral("<li>") + SpansHtml(block.Spans) + QStringLiteral("</li>");
        break;
      case HelpBlockKind::Paragraph:
        html += QStringLiteral("<p>") + SpansHtml(block.Spans) + QStringLiteral("</p>");
        break;
      case HelpBlockKind::Verbatim:
        html += QStringLiteral("<pre>") + SpansHtml(block.Spans) + QStringLiteral("</pre>");
        break;
    }
  }
  if (inList) html += QStringLiteral("</ul>");
  return html;
}

QString ContentsHtml(const HelpFile& file) {
  QString html;
  bool inList = false;
  for (const HelpContentsEntry& entry : file.Contents) {
    const bool item = entry.Topic.has_value();
    if (item != inList) html += item ? QStringLiteral("<ul>") : QStringLiteral("</ul>");
    inList = item;
    if (item)
      html += QStringLiteral("<li>") + TopicLink(*entry.Topic, Escaped(file.Find(*entry.Topic)->Title)) +
              QStringLiteral("</li>");
    else
      html += QStringLiteral("<p><b>") + Escaped(entry.Heading) + QStringLiteral("</b></p>");
  }
  if (inList) html += QStringLiteral("</ul>");
  return html;
}

}  // namespace

HelpViewerWindow::HelpViewerWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(QStringLiteral("HelpViewerWindow"));
  setWindowTitle(QStringLiteral("Corvane Help"));
  resize(460, 420);

  btContents = new QPushButton(QStringLiteral("&Contents"), this);
  btBack = new QPushButton(QStringLiteral("&Back"), this);
  btBack->setShortcut(QKeySequence::Back);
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
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, [this] { Guarded([this] { this->close(); }); });
  UpdateBack();
}

void HelpViewerWindow::SetHelpFile(HelpFile file) { file_ = std::move(file); }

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
  if (page != ContentsPage && file_.Find(page) == nullptr) page = ContentsPage;
  if (remember && shown_ && *shown_ != page) back_.push_back(*shown_);
  Render(page);
  shown_ = page;
  UpdateBack();
}

void HelpViewerWindow::Render(int page) {
  if (const HelpTopic* topic = file_.Find(page); page != ContentsPage && topic != nullptr) {
    lbTitle->setText(QString::fromUtf8(topic->Title));
    txtPage->setHtml(TopicHtml(*topic));
  } else {
    lbTitle->setText(QStringLiteral("Contents"));
    txtPage->setHtml(ContentsHtml(file_));
  }
}

void HelpViewerWindow::LinkClicked(const QUrl& url) {
  if (url.scheme() != kTopicScheme) return;
  bool ok = false;
  const int number = url.path().toInt(&ok);
  OpenTopic(ok ? number : ContentsPage);
}

void HelpViewerWindow::UpdateBack() { btBack->setEnabled(!back_.empty()); }
