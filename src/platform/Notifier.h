#pragma once
#include <functional>
#include <string>

// The desktop's notifications: one notice at a time, with one action the user can
// pick from it.
class INotifier {
 public:
  virtual ~INotifier() = default;
  // Shows the notice with a button labelled actionLabel; false, with nothing shown,
  // when the desktop has no notification service to show it.
  virtual bool Notify(const std::string& title, const std::string& text,
                      const std::string& actionLabel) = 0;
  // Runs when the user picks the action of the latest notice.
  std::function<void()> OnAction;
};
