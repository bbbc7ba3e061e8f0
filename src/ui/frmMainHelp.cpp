// The Help menu's topics and contents, and F1 in an open menu, through the help viewer.
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QWidget>
#include <string>

#include "platform/qt/ApplicationObject.h"
#include "ui/MenuHelp.h"
#include "ui/frmMainU.h"

namespace {

// The help file under the name set at entry, as the system's bytes.
std::string HelpFileName() { return QFile::encodeName(Application().HelpFile).toStdString(); }

}  // namespace

void TfrmMainCorvane::ShowHelpTopic(int topic) { world_.Help.ShowTopic(HelpFileName(), topic); }

void TfrmMainCorvane::mniContentsClick(QObject*) { world_.Help.ShowContents(HelpFileName()); }
void TfrmMainCorvane::mniAboutClick(QObject*) { ShowHelpTopic(1); }
void TfrmMainCorvane::mniOptimizationClick(QObject*) { ShowHelpTopic(3); }
void TfrmMainCorvane::mniStatisticsClick(QObject*) { ShowHelpTopic(4); }
void TfrmMainCorvane::mniHistoryClick(QObject*) { ShowHelpTopic(5); }
void TfrmMainCorvane::mniVCacheClick(QObject*) { ShowHelpTopic(6); }
void TfrmMainCorvane::mniCopyrightClick(QObject*) { ShowHelpTopic(302); }
void TfrmMainCorvane::mniCommandLineClick(QObject*) { ShowHelpTopic(7); }

void TfrmMainCorvane::MenuHelpKey(QMenu* Sender) {
  // The tray menu falls back on the window's own number, the main menu on none.
  const int fallback = Sender == pmTrayIcon ? property("HelpContext").toInt() : 0;
  const int topic = MenuHelpNumber(*Sender, fallback);
  // The menus go first: an open menu holds mouse and keyboard, and the help
  // window could not be used behind it.
  while (QWidget* popup = QApplication::activePopupWidget())
    if (!popup->close()) break;
  ShowHelpTopic(topic);
}
