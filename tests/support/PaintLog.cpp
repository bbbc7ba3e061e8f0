/*
 * Filters the events of the whole application and, for each widget paint event, notes the object
 * name and adds the painted area, moved into window coordinates.
 */
#include "support/PaintLog.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QWidget>

PaintLog::PaintLog() { QCoreApplication::instance()->installEventFilter(this); }

PaintLog::~PaintLog() { QCoreApplication::instance()->removeEventFilter(this); }

bool PaintLog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    painted.insert(widget->objectName().toStdString());
    region += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(widget->window(), QPoint()));
  }
  // False passes the event on, so the widget still paints.
  return false;
}
