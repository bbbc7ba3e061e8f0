#pragma once
#include <thread>

// Reads fontconfig's configuration and font caches on a thread of its own for as long
// as it lives. That takes some milliseconds, which the window's thread would otherwise
// spend when it first measures a text, before the window can be shown; the toolkit's
// own call then finds the configuration made. Fontconfig reads the environment as it
// goes, so nothing may change it meanwhile.
class FontConfigPreload {
 public:
  FontConfigPreload();
  // Returns once the configuration is made.
  ~FontConfigPreload();
  FontConfigPreload(const FontConfigPreload&) = delete;
  FontConfigPreload& operator=(const FontConfigPreload&) = delete;

 private:
  std::thread thread_;
};
