#pragma once
#include <string>

// Hands an address (a web page, a "mailto:" link) to the user's browser or mail
// program. The address goes as it is; a failure is not reported to the caller.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual void Open(const std::string& address) = 0;
};
