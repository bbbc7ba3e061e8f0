#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One node of a version block: a key, a binary or text value, and children.
struct VersionNode {
  std::string Key;
  std::vector<std::uint8_t> Value;  // binary value, used when Text is false
  bool Text = false;
  std::string TextValue;  // ASCII; stored as zero-terminated UTF-16
  std::vector<VersionNode> Children;
};

// The node's bytes, laid out as the reader expects them (see VersionBlock.h).
std::vector<std::uint8_t> EncodeVersionNode(const VersionNode& node);

// What a program's version block says.
struct VersionInfoContent {
  std::uint32_t FileVersionMS = 0;
  std::uint32_t FileVersionLS = 0;
  std::uint32_t FileFlagsMask = 0;
  std::uint32_t FileFlags = 0;
  std::uint16_t Language = 0x0409;
  std::uint16_t CodePage = 0x04E4;
  // Name and text of each string value, in order.
  std::vector<std::pair<std::string, std::string>> Strings;
};

// The fixed file information (signature $FEEF04BD), 52 bytes.
std::vector<std::uint8_t> FixedFileInfo(const VersionInfoContent& content);
// The whole "VS_VERSION_INFO" tree: fixed information, one string table under
// the translation, and the translation itself.
VersionNode VersionInfoTree(const VersionInfoContent& content);
