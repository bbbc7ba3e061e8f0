#pragma once
#include <sys/types.h>

#include <QDBusConnection>
#include <QString>

// A dbus-daemon of its own for one test, ended (also when stopped) when it goes.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // False where no dbus-daemon can be started.
  bool Running() const { return pid_ > 0; }
  const QString& Address() const { return address_; }
  // A new client connection of the given name; disconnected when the bus goes.
  QDBusConnection Connect(const QString& name);
  // Stops and resumes the daemon as kill -STOP and -CONT would.
  void Stop();
  void Resume();

 private:
  pid_t pid_ = -1;
  QString address_;
  QStringList names_;
};
