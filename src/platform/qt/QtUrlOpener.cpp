#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

void QtUrlOpener::Open(const std::string& address) {
  // Tolerant parsing keeps escapes already in the address ("%0D%0A") as they are.
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(address), QUrl::TolerantMode));
}
