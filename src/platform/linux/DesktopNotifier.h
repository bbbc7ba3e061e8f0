#pragma once
#include <QObject>
#include <QString>

#include "platform/Notifier.h"

// Notices through the freedesktop notification service on the session bus. Nothing
// touches the bus before the first notice. A bus without the service, an error
// answer or no answer in time count as no service: Notify returns false.
class DesktopNotifier : public QObject, public INotifier {
  Q_OBJECT
 public:
  bool Notify(const std::string& title, const std::string& text,
              const std::string& actionLabel) override;

 private slots:
  void ActionInvoked(uint id, const QString& actionKey);

 private:
  bool listening_ = false;
  uint lastId_ = 0;
};
