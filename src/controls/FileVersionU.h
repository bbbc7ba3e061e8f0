#pragma once
#include <cstdint>
#include <span>
#include <string>

// The version block of one file in plain fields.
class TFileVersion {
 public:
  TFileVersion() = default;
  ~TFileVersion() = default;

  // Numbers 0, flags false, the six strings "N/A".
  void Clear();
  // Clear, then read the version block of FileName; a file without one (or one
  // that can't be read) keeps the cleared values.
  void ReadInfo();
  // The same from the file's bytes already in memory.
  void ReadInfoFrom(std::span<const std::uint8_t> fileBytes);

  std::string FileName;
  std::uint16_t Major = 0;
  std::uint16_t Minor = 0;
  std::uint16_t Release = 0;
  std::uint16_t Build = 0;
  bool IsDebug = false;
  bool IsPreRelease = false;
  // Language identifier in the high word, code page in the low word.
  std::uint32_t Translation = 0;
  std::string FileDescription;
  std::string FileVersionText;
  std::string InternalName;
  std::string ProductDescription;
  std::string LegalCopyright;
  std::string ProductVersion;

 private:
  // The fields from one version block (after Clear).
  void ReadBlock(std::span<const std::uint8_t> block);
};
