#include "platform/linux/SystemLowMemoryMonitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

namespace {
const QString kService = QStringLiteral("org.freedesktop.LowMemoryMonitor");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// The bus answers GetNameOwner at once; this only bounds a bus that stalls later.
constexpr int kReplyTimeoutMs = 3000;
}  // namespace

SystemLowMemoryMonitor::SystemLowMemoryMonitor(const QDBusConnection& bus) {
  QDBusConnection connection = bus;
  if (!connection.isConnected()) return;
  // From any sender, checked against the owner: for a well-known name Qt would look up
  // its owner with a call that blocks. Also when the monitor is not running yet: one
  // started later still has its say.
  connection.connect(QString(), QStringLiteral("/org/freedesktop/LowMemoryMonitor"), kService,
                     QStringLiteral("LowMemoryWarning"), this,
                     SLOT(LowMemoryWarning(uchar, QDBusMessage)));
  // Changes of the owner come in order after this, and the answer to the question below
  // comes before any change made after it was asked.
  connection.connect(kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {kService}, QString(),
                     this, SLOT(NameOwnerChanged(QString, QString, QString)));
  QDBusMessage ask =
      QDBusMessage::createMethodCall(kBus, kBusPath, kBus, QStringLiteral("GetNameOwner"));
  ask << kService;
  auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(ask, kReplyTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
    answered->deleteLater();
    const QDBusPendingReply<QString> reply = *answered;
    // An error means nobody owns the name.
    if (reply.isValid()) owner_ = reply.value();
  });
}

void SystemLowMemoryMonitor::NameOwnerChanged(const QString& name, const QString&,
                                              const QString& newOwner) {
  if (name == kService) owner_ = newOwner;
}

void SystemLowMemoryMonitor::LowMemoryWarning(uchar level, const QDBusMessage& message) {
  if (owner_.isEmpty() || message.service() != owner_) return;
  if (OnWarning) OnWarning(level);
}
