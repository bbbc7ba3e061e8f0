// Untrusted bytes into the version-block reader: as a whole file (the block is
// searched for) and as a block on its own (every query path walked).
#include <cstddef>
#include <cstdint>
#include <span>

#include "controls/FileVersionU.h"
#include "controls/VersionBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  TFileVersion version;
  version.ReadInfoFrom(bytes);

  for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\FileVersion",
                           "\\StringFileInfo\\040904e4\\ProductDescription"}) {
    if (const auto value = QueryVersionValue(bytes, path)) {
      if (value->size() >= 4) ReadDword(*value, 0);
      VersionText(*value);
    }
  }
  return 0;
}
