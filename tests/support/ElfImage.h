#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A small ELF file made in memory, 32- or 64-bit, either byte order, with the sections
// (null), ".corvane_version.old" (a name that starts like the one looked for), the
// payload section, ".bss" (no bytes in the file) and ".shstrtab", the section table
// last. Its header fields can be changed afterwards to damage it.
class ElfImage {
 public:
  enum Section : std::size_t { kNull, kDecoy, kPayload, kBss, kNames, kCount };
  enum class HeaderField { ShOff, ShEntSize, ShNum, ShStrNdx };
  enum class SectionField { Name, Type, Offset, Size, Link };

  ElfImage(bool wide, bool bigEndian, const std::string& payloadName, const std::vector<std::uint8_t>& payload,
           const std::vector<std::uint8_t>& decoy);

  std::uint64_t Get(HeaderField field) const;
  void Set(HeaderField field, std::uint64_t value);
  std::uint64_t Get(std::size_t section, SectionField field) const;
  void Set(std::size_t section, SectionField field, std::uint64_t value);
  // The largest value an offset or size field holds.
  std::uint64_t MaxWord() const { return wide_ ? ~std::uint64_t{0} : 0xFFFFFFFFu; }

  std::vector<std::uint8_t> bytes;

 private:
  std::size_t HeaderAt(HeaderField field, std::size_t& width) const;
  std::size_t SectionAt(std::size_t section, SectionField field, std::size_t& width) const;
  std::uint64_t Read(std::size_t at, std::size_t width) const;
  void Write(std::size_t at, std::size_t width, std::uint64_t value);

  bool wide_;
  bool bigEndian_;
};

// One way of spoiling a valid image so that the payload section cannot be found;
// keepsPayload tells whether the payload's bytes are still in the file.
struct ElfDamage {
  const char* what;
  std::function<void(ElfImage&)> apply;
  bool keepsPayload;
};
std::vector<ElfDamage> ElfDamages();
