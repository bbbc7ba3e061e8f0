/*
 * Launches a forking dbus-daemon, takes its address and pid from the two lines it prints, and from
 * then on steers that pid with signals.
 */
#include "support/PrivateBus.h"

#include <signal.h>

#include <QProcess>
#include <QStringList>

PrivateBus::PrivateBus() {
  QProcess daemon;
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--fork"),
                QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
  // With --fork the launched process exits once the daemon is up, so waiting for its end is
  // waiting for the bus.
  if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0) return;
  const QStringList lines =
      QString::fromLocal8Bit(daemon.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (lines.size() < 2) return;
  address_ = lines[0].trimmed();
  pid_ = lines[1].trimmed().toInt();
}

PrivateBus::~PrivateBus() {
  // SIGTERM stays pending on a stopped process, so the daemon is continued before it is told to
  // end.
  if (pid_ > 0) ::kill(pid_, SIGCONT);
  for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

QDBusConnection PrivateBus::Connect(const QString& name) {
  names_ << name;
  return QDBusConnection::connectToBus(address_, name);
}

void PrivateBus::Stop() { ::kill(pid_, SIGSTOP); }
void PrivateBus::Resume() { ::kill(pid_, SIGCONT); }
