#pragma once
#include <string>

// A label control: its caption.
class ILabel {
 public:
  virtual ~ILabel() = default;
  virtual void SetCaption(const std::string& caption) = 0;
};
