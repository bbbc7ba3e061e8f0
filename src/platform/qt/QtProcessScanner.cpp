/*
 * Runs scan_ on the pool's thread and posts the result to receiver_, whose thread calls done.
 */
#include "platform/qt/QtProcessScanner.h"

#include <utility>

#include "platform/qt/Guard.h"

namespace {

// Scans are minutes apart: an idle worker thread goes.
constexpr int kIdleThreadMs = 2000;

}  // namespace

QtProcessScanner::QtProcessScanner(std::function<std::vector<ProcessMemory>()> scan) : scan_(std::move(scan)) {
  // With one thread, a second request queues behind the first.
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(kIdleThreadMs);
}

std::unique_ptr<IProcessScanner::Pending> QtProcessScanner::Scan(Done done) {
  auto pending = std::make_unique<Pending>();
  pool_.start([this, wanted = pending->Wanted(), done = std::move(done)] {
    auto found = std::make_shared<std::vector<ProcessMemory>>(scan_());
    QMetaObject::invokeMethod(
        &receiver_,
        [wanted, done, found] {
          // wanted is read here, just before delivery, not when the scan starts. The vector is
          // moved out through the shared pointer, as the lambda's captures are const.
          if (*wanted) Guarded([&] { done(std::move(*found)); });
        },
        Qt::QueuedConnection);
  });
  return pending;
}
