#include "platform/linux/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigPreload::FontConfigPreload() {
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: the toolkit reads the configuration itself, as without this.
  }
}

FontConfigPreload::~FontConfigPreload() {
  if (thread_.joinable()) thread_.join();
}
