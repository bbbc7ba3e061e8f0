// Untrusted bytes as an ELF file: the version section is looked for with reads that
// must stay inside the file, and what it yields goes on to the version-block reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "controls/FileVersionU.h"
#include "controls/VersionBlock.h"
#include "platform/linux/ElfSection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto readAt = [data, size](std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > size || out.size() > size - offset) std::abort();  // asked outside the file
    std::memcpy(out.data(), data + offset, out.size());
    return true;
  };
  for (const char* name : {kVersionBlockSection, ".shstrtab"}) {
    if (const auto section = FindElfSection(size, readAt, name)) {
      if (section->size() > size) std::abort();
      TFileVersion version;
      version.ReadInfoFrom(*section);
    }
  }
  return 0;
}
