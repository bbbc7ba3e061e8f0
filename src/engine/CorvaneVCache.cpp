#include <algorithm>
#include <string>

#include "engine/CorvaneU.h"
#include "platform/ProfileFile.h"
#include "platform/WholeNumber.h"

namespace {

const char* const kSection = "vcache";

// A value is read into a buffer of this many characters, its last one the end mark:
// at most 2047 characters of a value are seen.
constexpr std::size_t kValueBuffer = 2048;

// "system.ini" is known by its bare name, which is also what a refused write reports.
TProfileFile SystemIni(const std::string& windowsFolder) {
  return TProfileFile(windowsFolder + "/system.ini", "system.ini");
}

// The file's text as a signed whole number, kept as its 32-bit pattern.
std::uint32_t ReadKey(const TProfileFile& file, const char* key) {
  const std::string text = file.ReadString(kSection, key, "0").substr(0, kValueBuffer - 1);
  return static_cast<std::uint32_t>(StrToInt(text));
}

// A value that is set but below the least the cache accepts is raised to that least.
std::uint32_t AtLeast(std::uint32_t value, std::uint32_t least) {
  return value != 0 && value < least ? least : value;
}

}  // namespace

void TCorvane::ReadVCache() {
  ReadStatus(false);
  MaxCacheKb = static_cast<std::uint32_t>(std::min<std::uint64_t>(TotalPhys >> 11, UINT32_MAX));
  const TProfileFile file = SystemIni(windowsFolder_());
  MinFileCache = ReadKey(file, "minfilecache");
  MaxFileCache = ReadKey(file, "maxfilecache");
  ChunkSize = static_cast<std::uint16_t>(ReadKey(file, "chunksize"));
}

void TCorvane::WriteVCache(std::uint32_t minFileCache, std::uint32_t maxFileCache,
                           std::uint32_t chunkSize) {
  TProfileFile file = SystemIni(windowsFolder_());
  file.LockFolder = profileLockFolder_();
  if (!file.ReadSectionKeys(kSection).empty()) file.EraseSection(kSection);
  minFileCache = AtLeast(minFileCache, 128);
  maxFileCache = AtLeast(maxFileCache, 128);
  chunkSize = AtLeast(chunkSize, 8);
  if (minFileCache != 0) file.WriteString(kSection, "minfilecache", std::to_string(minFileCache));
  if (maxFileCache != 0) file.WriteString(kSection, "maxfilecache", std::to_string(maxFileCache));
  if (chunkSize != 0) file.WriteString(kSection, "chunksize", std::to_string(chunkSize));
  file.Flush();
}
