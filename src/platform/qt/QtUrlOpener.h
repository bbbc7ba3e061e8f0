#pragma once
#include "platform/UrlOpener.h"

// Opens addresses with the desktop's browser or mail program (xdg-open and kin).
class QtUrlOpener : public IUrlOpener {
 public:
  bool Open(const std::string& address) override;
};
