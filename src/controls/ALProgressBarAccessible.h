#pragma once
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class QObject;
class QString;
class TALProgressBar;

// What a screen reader learns of a gauge: a progress bar whose value is Position
// within Min..Max and whose text is the one the gauge draws. The gauge itself tells
// of a new Position (a value-change event).
class TALProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TALProgressBarAccessible(TALProgressBar* gauge);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;

  // The value is shown, not set: a gauge takes no input.
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 private:
  const TALProgressBar& Gauge() const;
};

// Makes every gauge answer with the interface above; each gauge asks for it, the first
// time counts.
void InstallGaugeAccessibility();
