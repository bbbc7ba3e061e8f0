/*
 * Lets assistive technology read a gauge's position, range and text. A factory makes the interface
 * when Qt asks for one, and values are read from the gauge at each query.
 */
#include "controls/ALProgressBarAccessible.h"

#include <QAccessible>
#include <QString>
#include <QVariant>

#include "controls/ALProgressBar.h"

TALProgressBarAccessible::TALProgressBarAccessible(TALProgressBar* gauge)
    : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

void* TALProgressBarAccessible::interface_cast(QAccessible::InterfaceType type) {
  // Without this cast Qt would not find the value methods below.
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString TALProgressBarAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return Gauge().PosText();
  return QAccessibleWidget::text(t);
}

QVariant TALProgressBarAccessible::currentValue() const { return Gauge().Position(); }

// Read-only to assistive technology: a requested value is dropped.
void TALProgressBarAccessible::setCurrentValue(const QVariant&) {}

QVariant TALProgressBarAccessible::maximumValue() const { return Gauge().Max(); }

QVariant TALProgressBarAccessible::minimumValue() const { return Gauge().Min(); }

QVariant TALProgressBarAccessible::minimumStepSize() const { return 0; }

const TALProgressBar& TALProgressBarAccessible::Gauge() const {
  return *static_cast<const TALProgressBar*>(object());
}

namespace {

QAccessibleInterface* GaugeInterface(const QString& className, QObject* object) {
  // Null leaves other classes to the remaining factories; the name match makes the cast below
  // valid.
  if (className != QLatin1String(TALProgressBar::staticMetaObject.className())) return nullptr;
  return new TALProgressBarAccessible(static_cast<TALProgressBar*>(object));
}

}  // namespace

// Each gauge's constructor calls this; Qt ignores a factory already installed.
void InstallGaugeAccessibility() { QAccessible::installFactory(GaugeInterface); }
