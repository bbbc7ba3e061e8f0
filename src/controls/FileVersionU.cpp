/*
 * Fills a TFileVersion from the version block embedded in a file. Both ways in clear the fields,
 * locate a block with FindVersionBlock and pass it to ReadBlock, which decodes the fixed numbers
 * first and the strings after them. A part that is missing leaves its cleared default in place.
 */
#include "controls/FileVersionU.h"

#include <cstdio>

#include "controls/VersionBlock.h"
#include "platform/FileBytes.h"

namespace {

constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52;
constexpr std::uint32_t kFlagDebug = 0x1;
constexpr std::uint32_t kFlagPreRelease = 0x2;

}  // namespace

void TFileVersion::Clear() {
  Major = Minor = Release = Build = 0;
  IsDebug = IsPreRelease = false;
  Translation = 0;
  for (std::string* text :
       {&FileDescription, &FileVersionText, &InternalName, &ProductDescription, &LegalCopyright, &ProductVersion})
    *text = "N/A";
}

void TFileVersion::ReadInfo() {
  Clear();
  // The program's own block sits in a section of its own; any other file, or one
  // whose section holds no block, is searched whole as before. The program's own
  // file may be reached through a link (an installed alias).
  const auto section = ReadFileSection(FileName, kVersionBlockSection);
  const auto block = section ? FindVersionBlock(*section) : std::nullopt;
  if (block) {
    // The block is a view into section, which has to stay alive until ReadBlock has copied the
    // values out.
    ReadBlock(*block);
  } else {
    const std::string bytes = ReadWholeFile(FileName);
    ReadInfoFrom(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
}

void TFileVersion::ReadInfoFrom(std::span<const std::uint8_t> fileBytes) {
  Clear();
  if (const auto block = FindVersionBlock(fileBytes)) ReadBlock(*block);
}

void TFileVersion::ReadBlock(std::span<const std::uint8_t> block) {
  const auto fixed = QueryVersionValue(block, "\\");
  // The size test comes first because the reads below reach byte 31 of the value.
  if (fixed && fixed->size() >= kFixedInfoSize && ReadDword(*fixed, 0) == kFixedInfoSignature) {
    const std::uint32_t versionMS = ReadDword(*fixed, 8);
    const std::uint32_t versionLS = ReadDword(*fixed, 12);
    // The high word comes first in meaning: 0x00020005 gives Major 2 and Minor 5.
    Major = static_cast<std::uint16_t>(versionMS >> 16);
    Minor = static_cast<std::uint16_t>(versionMS);
    Release = static_cast<std::uint16_t>(versionLS >> 16);
    Build = static_cast<std::uint16_t>(versionLS);
    // A flag counts only if the mask at offset 24 covers it: flags 0x3 under mask 0x1 set IsDebug
    // alone.
    const std::uint32_t flags = ReadDword(*fixed, 28) & ReadDword(*fixed, 24);
    IsDebug = (flags & kFlagDebug) != 0;
    IsPreRelease = (flags & kFlagPreRelease) != 0;
  }

  const auto translation = QueryVersionValue(block, "\\VarFileInfo\\Translation");
  // The translation names the string table, so without it the strings stay "N/A" while the numbers
  // already read are kept.
  if (!translation || translation->size() < 4) return;
  const std::uint32_t pair = ReadDword(*translation, 0);
  // The language word is stored first: bytes 09 04 E4 04 read as 0x04E40409 and become 0x040904E4,
  // the order used in the table's key.
  Translation = ((pair & 0xFFFF) << 16) | (pair >> 16);

  char table[9];
  std::snprintf(table, sizeof table, "%08X", static_cast<unsigned>(Translation));
  const std::string path = std::string("\\StringFileInfo\\") + table + "\\";
  const std::pair<const char*, std::string*> values[] = {
      {"FileDescription", &FileDescription},       {"FileVersion", &FileVersionText},
      {"InternalName", &InternalName},             {"ProductDescription", &ProductDescription},
      {"LegalCopyright", &LegalCopyright},         {"ProductVersion", &ProductVersion}};
  for (const auto& [name, field] : values) {
    // A value that is present but empty replaces "N/A" with an empty string.
    if (const auto text = QueryVersionValue(block, path + name)) *field = VersionText(*text);
  }
}
