#pragma once

// Runs every pending window event and returns when none is left.
class IMessagePump {
 public:
  virtual ~IMessagePump() = default;
  virtual void ProcessMessages() = 0;
};
