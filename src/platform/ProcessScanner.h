#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ProcessMemory.h"

// A scan of every process, made where it cannot hold up the window: with thousands
// of processes it takes most of a second. The answer comes back on the thread that
// asked, from its event loop, never from within Scan.
class IProcessScanner {
 public:
  // A scan asked for. Dropping it drops the answer: its callback will not run.
  class Pending {
   public:
    Pending() = default;
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() { *wanted_ = false; }
    // Whether the answer is still wanted; read it on the asking thread only.
    std::shared_ptr<const bool> Wanted() const { return wanted_; }

   private:
    const std::shared_ptr<bool> wanted_ = std::make_shared<bool>(true);
  };
  using Done = std::function<void(std::vector<ProcessMemory> processes)>;

  virtual ~IProcessScanner() = default;
  [[nodiscard]] virtual std::unique_ptr<Pending> Scan(Done done) = 0;
};
