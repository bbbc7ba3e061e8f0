#pragma once
#include <QAccessible>
#include <QObject>
#include <QVariant>
#include <vector>

// While it exists, accessibility is active as when a screen reader listens, and the
// events the program sends are recorded here instead of going to the platform.
class AccessibilityEvents {
 public:
  struct Event {
    QObject* object;
    QAccessible::Event type;
    QVariant value;  // the new value of a value change
  };
  AccessibilityEvents();
  ~AccessibilityEvents();
  AccessibilityEvents(const AccessibilityEvents&) = delete;
  AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

  // The recorded events of the given type.
  std::vector<Event> OfType(QAccessible::Event type) const;

  std::vector<Event> events;

 private:
  static void Record(QAccessibleEvent* event);
  QAccessible::UpdateHandler previous_;
};
