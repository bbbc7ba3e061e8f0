#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

#include "platform/Notifier.h"

class QDBusMessage;

// Notices through the freedesktop notification service on the session bus. Nothing
// touches the bus before the first notice, and nothing waits on it: the notice is
// sent without waiting for the answer, and a bus without the service, an error answer
// or no answer in time count as a notice not shown.
class DesktopNotifier : public QObject, public INotifier {
  Q_OBJECT
 public:
  DesktopNotifier() = default;
  // On the bus given instead of the session bus.
  explicit DesktopNotifier(const QDBusConnection& bus) : bus_(bus) {}

  void Notify(const std::string& title, const std::string& text,
              const std::string& actionLabel) override;

 private slots:
  void ActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);

 private:
  std::optional<QDBusConnection> bus_;
  bool listening_ = false;
  uint lastId_ = 0;
  // The service that showed the latest notice, by its unique name on the bus.
  QString service_;
};
