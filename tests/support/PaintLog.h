#pragma once
#include <QObject>
#include <QRegion>
#include <set>
#include <string>

class QEvent;

// What was painted while it was installed: which widgets (by object name), and where in
// their window.
class PaintLog : public QObject {
 public:
  PaintLog();
  ~PaintLog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::set<std::string> painted;
  QRegion region;
};
