#pragma once
#include <string>

// Hands an address (a web page, a "mailto:" link) to the user's browser or mail
// program. The address goes as it is; false when nothing on the desktop took it.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual bool Open(const std::string& address) = 0;
};
