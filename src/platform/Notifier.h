#pragma once
#include <functional>
#include <string>

// The desktop's notifications: one notice at a time, with one action the user can
// pick from it.
class INotifier {
 public:
  virtual ~INotifier() = default;
  // Asks for the notice with a button labelled actionLabel and returns without
  // waiting for the desktop. Where it shows nothing (no notification service, an
  // error, no answer in time), OnNotShown runs, perhaps later, with title and text.
  virtual void Notify(const std::string& title, const std::string& text,
                      const std::string& actionLabel) = 0;
  // Runs when the user picks the action of the latest notice.
  std::function<void()> OnAction;
  // Runs for a notice the desktop did not show.
  std::function<void(const std::string& title, const std::string& text)> OnNotShown;
};
