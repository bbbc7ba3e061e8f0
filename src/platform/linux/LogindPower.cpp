#include "platform/linux/LogindPower.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <cstdio>
#include <utility>

#include "platform/linux/BusProbe.h"

namespace {

// A connection of our own, made when first needed, so that the power requests neither
// wait on nor disturb the one the rest of the program shares.
const QString kConnectionName = QStringLiteral("corvane-power");

void Report(const char* what, const QString& name, const QString& message) {
  std::fprintf(stderr, "corvane: %s: %s: %s\n", what, name.toLocal8Bit().constData(),
               message.toLocal8Bit().constData());
  std::fflush(stderr);
}

}  // namespace

PowerRefusal LogindRefusal(const std::string& errorName) {
  static const struct {
    const char* name;
    PowerRefusal refusal;
  } kKnown[] = {
      {"org.freedesktop.DBus.Error.ServiceUnknown", PowerRefusal::NoService},
      {"org.freedesktop.DBus.Error.NameHasNoOwner", PowerRefusal::NoService},
      {"org.freedesktop.DBus.Error.Disconnected", PowerRefusal::NoService},
      {"org.freedesktop.DBus.Error.AccessDenied", PowerRefusal::NotAllowed},
      {"org.freedesktop.DBus.Error.AuthFailed", PowerRefusal::NotAllowed},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", PowerRefusal::NotAllowed},
      {"org.freedesktop.login1.BlockedByInhibitorLock", PowerRefusal::Blocked},
      {"org.freedesktop.login1.OperationInProgress", PowerRefusal::Busy},
      {"org.freedesktop.DBus.Error.NoReply", PowerRefusal::NoAnswer},
      {"org.freedesktop.DBus.Error.Timeout", PowerRefusal::NoAnswer},
      {"org.freedesktop.DBus.Error.TimedOut", PowerRefusal::NoAnswer},
  };
  for (const auto& known : kKnown)
    if (errorName == known.name) return known.refusal;
  return PowerRefusal::Failed;
}

LogindPower::LogindPower(int replyTimeoutMs) : replyTimeoutMs_(replyTimeoutMs) {}

LogindPower::~LogindPower() = default;

bool LogindPower::SetShutdownPrivilege(bool) { return true; }

void LogindPower::ExitSystem(ExitRequest request, std::function<void(PowerAnswer)> answered) {
  // A plain shutdown that leaves the machine on is no desktop's wish: it powers off too.
  const QString method = request == ExitRequest::Reboot ? QStringLiteral("Reboot")
                                                         : QStringLiteral("PowerOff");
  if (QDBusConnection(kConnectionName).isConnected()) {
    Send(method, std::move(answered));
    return;
  }
  // Not made yet, or broken since (the bus restarted): made anew once the bus answers.
  QDBusConnection::disconnectFromBus(kConnectionName);
  const std::string address = SystemBusAddress();
  StartBusProbe(
      ParseBusAddress(address), kBusAnswerTimeoutMs, requests_,
      [this, address, method, answered = std::move(answered)](const BusVerdict& verdict) {
        if (verdict.kind == BusVerdict::Kind::Unusable) {
          Report("system bus", QString::fromStdString(address), QString::fromStdString(verdict.why));
          answered(PowerRefusal::NoService);
          return;
        }
        // Quick now: the daemon let a client in, or there is none and connecting fails at once.
        const QDBusConnection bus =
            QDBusConnection::connectToBus(QString::fromStdString(address), kConnectionName);
        if (!bus.isConnected()) {
          Report("system bus", bus.lastError().name(), bus.lastError().message());
          answered(PowerRefusal::NoService);
          return;
        }
        Send(method, answered);
      });
}

void LogindPower::Send(const QString& method, std::function<void(PowerAnswer)> answered) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
      QStringLiteral("org.freedesktop.login1.Manager"), method);
  // Interactive: the desktop's polkit agent may ask the user to authenticate.
  call << true;
  const QDBusPendingCall pending = QDBusConnection(kConnectionName).asyncCall(call, replyTimeoutMs_);
  auto* watcher = new QDBusPendingCallWatcher(pending, &requests_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &requests_,
                   [watcher, method, answered = std::move(answered)] {
                     watcher->deleteLater();
                     const QDBusMessage reply = watcher->reply();
                     if (reply.type() == QDBusMessage::ReplyMessage) {
                       answered(std::nullopt);
                       return;
                     }
                     Report(("logind " + method.toStdString()).c_str(), reply.errorName(),
                            reply.errorMessage());
                     answered(LogindRefusal(reply.errorName().toStdString()));
                   });
}
