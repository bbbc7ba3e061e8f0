/*
 * Handles the events pending now, user input included, without waiting for more.
 */
#pragma once
#include <QCoreApplication>

#include "platform/MessagePump.h"

class QtMessagePump : public IMessagePump {
 public:
  void ProcessMessages() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
};
