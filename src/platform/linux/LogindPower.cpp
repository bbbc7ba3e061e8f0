#include "platform/linux/LogindPower.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {
// A stuck logind must not freeze the window for D-Bus's default 25 s.
constexpr int kReplyTimeoutMs = 5000;
}  // namespace

bool LogindPower::SetShutdownPrivilege(bool) { return true; }

bool LogindPower::ExitSystem(ExitRequest request) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  // A plain shutdown that leaves the machine on is no desktop's wish: it powers off too.
  const QString method = request == ExitRequest::Reboot ? QStringLiteral("Reboot")
                                                         : QStringLiteral("PowerOff");
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), method);
  // No interactive authentication: what polkit allows this session stands.
  call << false;
  const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}
