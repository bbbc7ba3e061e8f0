#pragma once
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ProcessScanner.h"

// Scans on a worker thread of its own, one scan at a time, and hands each answer to
// the thread that made the scanner through that thread's event loop. Going, it waits
// for a scan under way; the answer is then dropped.
class QtProcessScanner : public IProcessScanner {
 public:
  // scan runs on the worker thread: it must not touch what the window's thread uses.
  explicit QtProcessScanner(std::function<std::vector<ProcessMemory>()> scan);

  std::unique_ptr<Pending> Scan(Done done) override;

 private:
  std::function<std::vector<ProcessMemory>()> scan_;
  QObject receiver_;
  // Last, so that it has waited for its thread before the rest goes.
  QThreadPool pool_;
};
