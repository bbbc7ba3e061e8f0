#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include "platform/LowMemoryMonitor.h"

class QDBusMessage;

// low-memory-monitor (org.freedesktop.LowMemoryMonitor on the system bus), the source
// of GLib's memory monitor and of the desktop portal's warnings. Its name's owner is
// followed on the bus, so a monitor that stops or starts while Corvane runs is seen;
// nothing here waits on the bus. Its warnings are signals, so listening costs nothing
// between them.
class SystemLowMemoryMonitor : public QObject, public ILowMemoryMonitor {
  Q_OBJECT
 public:
  // A system bus that did not answer at start is left out by then (BusProbe), so
  // connecting to it here returns at once.
  explicit SystemLowMemoryMonitor(const QDBusConnection& bus = QDBusConnection::systemBus());
  bool Present() const override { return !owner_.isEmpty(); }

 private slots:
  void LowMemoryWarning(uchar level, const QDBusMessage& message);
  void NameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

 private:
  // The monitor's unique name on the bus while it runs; empty when it does not.
  QString owner_;
};
