/*
 * Builds the bytes of a version block. VersionInfoTree arranges the content as a tree whose root
 * carries the output of FixedFileInfo, and EncodeVersionNode turns such a tree into bytes by
 * recursion. Words are written low byte first whatever the host's byte order.
 */
#include "controls/VersionBlockBuilder.h"

#include <cstdio>

namespace {

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutWord(out, static_cast<std::uint16_t>(value));
  PutWord(out, static_cast<std::uint16_t>(value >> 16));
}

void PutText(std::vector<std::uint8_t>& out, const std::string& text) {
  // The cast to unsigned char keeps a byte above 0x7F from being sign-extended into the high half.
  for (char c : text) PutWord(out, static_cast<unsigned char>(c));
  PutWord(out, 0);
}

void PadTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// Overwrites a word that must already exist in out.
void SetWord(std::vector<std::uint8_t>& out, std::size_t at, std::size_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> EncodeVersionNode(const VersionNode& node) {
  // Room for total length, value length and type; the lengths are filled in once known.
  std::vector<std::uint8_t> out(6, 0);
  SetWord(out, 4, node.Text ? 1 : 0);
  PutText(out, node.Key);
  PadTo4(out);
  if (node.Text) {
    if (!node.TextValue.empty()) {
      PutText(out, node.TextValue);
      // Counted in characters with the terminator: "1.0" gives 4, though it takes 8 bytes.
      SetWord(out, 2, node.TextValue.size() + 1);
    }
  } else {
    out.insert(out.end(), node.Value.begin(), node.Value.end());
    SetWord(out, 2, node.Value.size());
  }
  for (const VersionNode& child : node.Children) {
    // Each child starts on a multiple of 4, so the padding it computed from its own start stays
    // right inside the parent. Padding between siblings counts toward the parent's length, not the
    // child's.
    PadTo4(out);
    const auto bytes = EncodeVersionNode(child);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  SetWord(out, 0, out.size());
  return out;
}

std::vector<std::uint8_t> FixedFileInfo(const VersionInfoContent& content) {
  std::vector<std::uint8_t> out;
  PutDword(out, 0xFEEF04BD);
  PutDword(out, 0x00010000);  // structure version 1.0
  // The order fixes the offsets that TFileVersion::ReadBlock uses: versions at 8 and 12, mask at
  // 24, flags at 28.
  PutDword(out, content.FileVersionMS);
  PutDword(out, content.FileVersionLS);
  PutDword(out, content.FileVersionMS);  // product version
  PutDword(out, content.FileVersionLS);
  PutDword(out, content.FileFlagsMask);
  PutDword(out, content.FileFlags);
  PutDword(out, 0x00040004);  // VOS_NT_WINDOWS32
  PutDword(out, 0x1);         // VFT_APP
  PutDword(out, 0);           // subtype
  PutDword(out, 0);           // date
  PutDword(out, 0);
  return out;
}

VersionNode VersionInfoTree(const VersionInfoContent& content) {
  char table[9];
  // Must match the translation below, from which a reader forms this key: 0x0409 and 0x04E4 give
  // "040904E4".
  std::snprintf(table, sizeof table, "%04X%04X", content.Language, content.CodePage);
  VersionNode strings{table, {}, true, {}, {}};
  for (const auto& [name, text] : content.Strings) strings.Children.push_back({name, {}, true, text, {}});

  std::vector<std::uint8_t> translation;
  PutWord(translation, content.Language);
  PutWord(translation, content.CodePage);

  return {"VS_VERSION_INFO",
          FixedFileInfo(content),
          false,
          {},
          {{"StringFileInfo", {}, true, {}, {strings}},
           {"VarFileInfo", {}, true, {}, {{"Translation", translation, false, {}, {}}}}}};
}
