#include "platform/linux/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kActionKey = QStringLiteral("optimize");
// A stuck notification service leaves the notice to the tray after this long.
constexpr int kReplyTimeoutMs = 3000;
// "Critical" notices stay until the user dismisses them: there is one per episode.
constexpr uchar kUrgencyCritical = 2;
}  // namespace

void DesktopNotifier::Notify(const std::string& title, const std::string& text,
                             const std::string& actionLabel) {
  if (!bus_) bus_ = QDBusConnection::sessionBus();
  if (!bus_->isConnected()) {
    if (OnNotShown) OnNotShown(title, text);
    return;
  }
  // Listening before the notice goes out, so an answer at once is not missed. From any
  // sender: for a service's well-known name Qt would look up its owner with a call that
  // blocks; the sender is checked against the one that answers the notice instead.
  if (!listening_)
    listening_ = bus_->connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                               SLOT(ActionInvoked(uint, QString, QDBusMessage)));
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
  call << QStringLiteral("Corvane") << uint{0} << QString() << QString::fromStdString(title)
       // Servers that take markup in the body would read a program's name as markup.
       << QString::fromStdString(text).toHtmlEscaped()
       << QStringList{kActionKey, QString::fromStdString(actionLabel)} << hints << -1;
  auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, kReplyTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, title, text](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            const QDBusMessage reply = answered->reply();
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
              lastId_ = reply.arguments().constFirst().toUInt();
              service_ = reply.service();
            } else if (OnNotShown) {
              OnNotShown(title, text);
            }
          });
}

void DesktopNotifier::ActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message) {
  // The service tells every client of every notice's actions; anyone else on the bus
  // may send the same signal.
  if (id != lastId_ || lastId_ == 0 || actionKey != kActionKey || message.service() != service_)
    return;
  if (OnAction) OnAction();
}
