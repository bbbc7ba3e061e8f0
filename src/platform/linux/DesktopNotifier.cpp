#include "platform/linux/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kActionKey = QStringLiteral("optimize");
// A stuck notification service must not hold the window for D-Bus's default 25 s.
constexpr int kReplyTimeoutMs = 3000;
// "Critical" notices stay until the user dismisses them: there is one per episode.
constexpr uchar kUrgencyCritical = 2;
}  // namespace

bool DesktopNotifier::Notify(const std::string& title, const std::string& text,
                             const std::string& actionLabel) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // Listening before the notice goes out, so an answer at once is not missed.
  if (!listening_)
    listening_ = bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(ActionInvoked(uint, QString)));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
  call << QStringLiteral("Corvane") << uint{0} << QString() << QString::fromStdString(title)
       << QString::fromStdString(text)
       << QStringList{kActionKey, QString::fromStdString(actionLabel)} << hints << -1;
  const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  lastId_ = reply.arguments().constFirst().toUInt();
  return true;
}

void DesktopNotifier::ActionInvoked(uint id, const QString& actionKey) {
  // The service tells every client of every notice's actions.
  if (id != lastId_ || actionKey != kActionKey || lastId_ == 0) return;
  if (OnAction) OnAction();
}
