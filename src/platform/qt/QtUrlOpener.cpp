#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

bool QtUrlOpener::Open(const std::string& address) {
  // Tolerant parsing keeps escapes already in the address ("%0D%0A") as they are.
  return QDesktopServices::openUrl(QUrl(QString::fromUtf8(address), QUrl::TolerantMode));
}
