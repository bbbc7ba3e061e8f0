/*
 * Takes over Qt's accessibility update handler for the lifetime of one object and stores the
 * events it receives. The constructor installs Record and then switches accessibility on; the
 * destructor undoes both.
 */
#include "support/AccessibilityEvents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <iterator>

namespace {

// Qt's handler is a plain function with no room for an object, so Record finds its target here.
// There is one slot, so two recorders must not overlap in time.
AccessibilityEvents* recorder = nullptr;

// The platform's accessibility, which every platform has (the offscreen one too):
// what a screen reader switches on.
QPlatformAccessibility& Platform() { return *QGuiApplicationPrivate::platformIntegration()->accessibility(); }

}  // namespace

AccessibilityEvents::AccessibilityEvents() : previous_(QAccessible::installUpdateHandler(&Record)) {
  recorder = this;
  Platform().setActive(true);
}

AccessibilityEvents::~AccessibilityEvents() {
  Platform().setActive(false);
  QAccessible::installUpdateHandler(previous_);
  recorder = nullptr;
}

std::vector<AccessibilityEvents::Event> AccessibilityEvents::OfType(QAccessible::Event type) const {
  std::vector<Event> found;
  std::copy_if(events.begin(), events.end(), std::back_inserter(found),
               [type](const Event& e) { return e.type == type; });
  return found;
}

void AccessibilityEvents::Record(QAccessibleEvent* event) {
  if (recorder == nullptr) return;
  QVariant value;
  // Only this event type may be cast to the value change class; the others keep an invalid
  // QVariant.
  if (event->type() == QAccessible::ValueChanged)
    value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
  recorder->events.push_back({event->object(), event->type(), value});
}
