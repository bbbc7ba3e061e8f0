#include "platform/linux/SystemLowMemoryMonitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {
const QString kService = QStringLiteral("org.freedesktop.LowMemoryMonitor");
}  // namespace

SystemLowMemoryMonitor::SystemLowMemoryMonitor() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return;
  present_ = bus.interface() != nullptr && bus.interface()->isServiceRegistered(kService).value();
  // Also when it is not running yet: a monitor started later still has its say.
  bus.connect(kService, QStringLiteral("/org/freedesktop/LowMemoryMonitor"), kService,
              QStringLiteral("LowMemoryWarning"), this, SLOT(LowMemoryWarning(uchar)));
}

void SystemLowMemoryMonitor::LowMemoryWarning(uchar level) {
  if (OnWarning) OnWarning(level);
}
