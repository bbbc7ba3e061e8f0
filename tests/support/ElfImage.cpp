/*
 * Builds a small ELF file byte by byte and lists ways to damage it. The constructor writes the
 * header, then the section contents, then the section table, which it fills through the same Set
 * calls that tests use later. HeaderAt and SectionAt turn a field into a position and width for
 * the chosen class, and Read and Write apply the byte order. Section positions are worked out from
 * the ShOff stored in the bytes, so that field must be valid whenever a section field is read or
 * set.
 */
#include "support/ElfImage.h"

namespace {

constexpr std::uint32_t kProgBits = 1, kStrTab = 3, kNoBits = 8;

// Pads with zeros up to a multiple of to; a length that is one already stays as it is.
void Align(std::vector<std::uint8_t>& bytes, std::size_t to) {
  while (bytes.size() % to != 0) bytes.push_back(0);
}

}  // namespace

ElfImage::ElfImage(bool wide, bool bigEndian, const std::string& payloadName,
                   const std::vector<std::uint8_t>& payload, const std::vector<std::uint8_t>& decoy)
    : wide_(wide), bigEndian_(bigEndian) {
  // The sizes of the file header and of one section header, for 64 and 32 bits.
  const std::size_t headerSize = wide ? 64 : 52, entrySize = wide ? 64 : 40;
  bytes.assign(headerSize, 0);
  // After the magic come the class (2 is 64-bit), the byte order (2 is big-endian) and the
  // version; the rest of the 16 identification bytes stay zero.
  const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', std::uint8_t(wide ? 2 : 1), std::uint8_t(bigEndian ? 2 : 1), 1};
  std::copy(std::begin(ident), std::end(ident), bytes.begin());
  Write(16, 2, 2);                          // an executable
  Write(18, 2, wide ? 62 : 3);              // x86-64 or i386
  Write(20, 4, 1);                          // current version
  Write(wide ? 52 : 40, 2, headerSize);     // e_ehsize

  // Offsets and sizes are kept here at first, since the section table they go into does not exist
  // until the contents are written.
  struct Placed {
    std::uint32_t name = 0, type = 0;
    std::uint64_t offset = 0, size = 0;
  } placed[kCount];
  const auto place = [&](Section s, std::uint32_t type, const std::vector<std::uint8_t>& data) {
    Align(bytes, 4);
    placed[s].type = type;
    placed[s].offset = bytes.size();
    placed[s].size = data.size();
    bytes.insert(bytes.end(), data.begin(), data.end());
  };
  place(kDecoy, kProgBits, decoy);
  place(kPayload, kProgBits, payload);

  // Begins with a zero byte, so name offset 0 is the empty name of the null section. The decoy's
  // name then starts at 1 and, being 20 letters and a terminator long, puts the payload's name at
  // 22.
  std::vector<std::uint8_t> names(1, 0);
  const auto name = [&](Section s, const std::string& text) {
    placed[s].name = static_cast<std::uint32_t>(names.size());
    names.insert(names.end(), text.begin(), text.end());
    names.push_back(0);
  };
  name(kDecoy, ".corvane_version.old");
  name(kPayload, payloadName);
  // This name must directly follow the payload's, as one of the damages finds the end of the
  // payload's name from where this one starts.
  name(kBss, ".bss");
  name(kNames, ".shstrtab");
  // Copies the names into the file, so they must be complete by now, including this section's own.
  place(kNames, kStrTab, names);
  placed[kBss].type = kNoBits;
  placed[kBss].offset = bytes.size();
  // The size is claimed without adding bytes, which is what NOBITS means.
  placed[kBss].size = 4096;

  Align(bytes, 8);
  // Must come before the section fields are set, since SectionAt reads it to find the table.
  Set(HeaderField::ShOff, bytes.size());
  Set(HeaderField::ShEntSize, entrySize);
  Set(HeaderField::ShNum, kCount);
  Set(HeaderField::ShStrNdx, kNames);
  // Adds five zeroed entries, 320 bytes for 64 bits or 200 for 32. Entry 0 stays zero as the null
  // section, so the loop starts at the decoy.
  bytes.resize(bytes.size() + kCount * entrySize, 0);
  for (std::size_t s = kDecoy; s < kCount; ++s) {
    Set(s, SectionField::Name, placed[s].name);
    Set(s, SectionField::Type, placed[s].type);
    Set(s, SectionField::Offset, placed[s].offset);
    Set(s, SectionField::Size, placed[s].size);
  }
}

// Returns where the field starts and puts its size in width: two bytes, except for ShOff, which
// takes a whole word of the class.
std::size_t ElfImage::HeaderAt(HeaderField field, std::size_t& width) const {
  width = 2;
  switch (field) {
    case HeaderField::ShOff:
      width = wide_ ? 8 : 4;
      return wide_ ? 40 : 32;
    case HeaderField::ShEntSize:
      return wide_ ? 58 : 46;
    case HeaderField::ShNum:
      return wide_ ? 60 : 48;
    case HeaderField::ShStrNdx:
      return wide_ ? 62 : 50;
  }
  return 0;
}

std::size_t ElfImage::SectionAt(std::size_t section, SectionField field, std::size_t& width) const {
  std::size_t ignored;
  // Steps by the true entry size, not by the ShEntSize in the file, so spoiling that field does
  // not move the entries. The payload's Size in a 64-bit image is at ShOff + 2 * 64 + 32, in a
  // 32-bit one at ShOff + 2 * 40 + 20.
  const std::size_t entry = Read(HeaderAt(HeaderField::ShOff, ignored), wide_ ? 8 : 4) + section * (wide_ ? 64 : 40);
  width = 4;
  switch (field) {
    case SectionField::Name:
      return entry;
    case SectionField::Type:
      return entry + 4;
    case SectionField::Offset:
      width = wide_ ? 8 : 4;
      return entry + (wide_ ? 24 : 16);
    case SectionField::Size:
      width = wide_ ? 8 : 4;
      return entry + (wide_ ? 32 : 20);
    case SectionField::Link:
      return entry + (wide_ ? 40 : 24);
  }
  return 0;
}

std::uint64_t ElfImage::Get(HeaderField field) const {
  std::size_t width;
  const std::size_t at = HeaderAt(field, width);
  return Read(at, width);
}

void ElfImage::Set(HeaderField field, std::uint64_t value) {
  std::size_t width;
  const std::size_t at = HeaderAt(field, width);
  Write(at, width, value);
}

std::uint64_t ElfImage::Get(std::size_t section, SectionField field) const {
  std::size_t width;
  const std::size_t at = SectionAt(section, field, width);
  return Read(at, width);
}

void ElfImage::Set(std::size_t section, SectionField field, std::uint64_t value) {
  std::size_t width;
  const std::size_t at = SectionAt(section, field, width);
  Write(at, width, value);
}

std::uint64_t ElfImage::Read(std::size_t at, std::size_t width) const {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint64_t byte = bytes.at(at + i);
    // The bytes 12 34 (hex) read as 0x1234 big-endian and as 0x3412 little-endian. at() throws if
    // the field lies past the end of the bytes.
    value = bigEndian_ ? (value << 8) | byte : value | (byte << (8 * i));
  }
  return value;
}

void ElfImage::Write(std::size_t at, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    // Big-endian puts the highest byte first: for width 2 the shifts are 8 and then 0. Bits beyond
    // the width are dropped.
    const std::size_t shift = 8 * (bigEndian_ ? width - 1 - i : i);
    bytes.at(at + i) = static_cast<std::uint8_t>(value >> shift);
  }
}

// Each damage expects a fresh, valid image. Those that write to bytes directly leave the class and
// byte order the object itself works with unchanged. Limits are often missed by little: an offset
// plus a size of MaxWord() - 7 wraps, in arithmetic of that word size, to 8 below the offset.
std::vector<ElfDamage> ElfDamages() {
  using F = ElfImage::HeaderField;
  using S = ElfImage::SectionField;
  // Entries that use this capture it by value, because they outlive this function.
  const auto size = [](const ElfImage& e) { return static_cast<std::uint64_t>(e.bytes.size()); };
  return {
      {"header cut short", [](ElfImage& e) { e.bytes.resize(40); }, false},
      {"not the ELF magic", [](ElfImage& e) { e.bytes[1] = 'X'; }, true},
      {"unknown class", [](ElfImage& e) { e.bytes[4] = 3; }, true},
      {"unknown byte order", [](ElfImage& e) { e.bytes[5] = 0; }, true},
      {"unknown version", [](ElfImage& e) { e.bytes[6] = 2; }, true},
      {"no section table", [](ElfImage& e) { e.Set(F::ShOff, 0); }, true},
      {"section table beyond the end", [=](ElfImage& e) { e.Set(F::ShOff, size(e) - 16); }, true},
      {"section table offset wrapping around", [](ElfImage& e) { e.Set(F::ShOff, e.MaxWord() - 15); }, true},
      {"table entries smaller than a section header", [](ElfImage& e) { e.Set(F::ShEntSize, 16); }, true},
      {"file cut inside the section table", [](ElfImage& e) { e.bytes.resize(e.bytes.size() - 10); }, true},
      {"name table index out of range", [](ElfImage& e) { e.Set(F::ShStrNdx, ElfImage::kCount); }, true},
      {"name table index 0", [](ElfImage& e) { e.Set(F::ShStrNdx, 0); }, true},
      {"name table index reserved", [](ElfImage& e) { e.Set(F::ShStrNdx, 0xFF00); }, true},
      {"name table index in section 0 out of range",
       [](ElfImage& e) {
         // An index of 0xFFFF in the header means that the real one is in the Link of section 0;
         // kCount is one past the last section. Section 0 is set first, though either order would
         // work here.
         e.Set(ElfImage::kNull, S::Link, ElfImage::kCount);
         e.Set(F::ShStrNdx, 0xFFFF);
       },
       true},
      {"count in section 0 is 0", [](ElfImage& e) { e.Set(F::ShNum, 0); }, true},
      {"count in section 0 past the file",
       [](ElfImage& e) {
         // A header count of 0 sends the reader to the Size of section 0, and 2^30 entries are far
         // more than the file holds.
         e.Set(ElfImage::kNull, S::Size, 1u << 30);
         e.Set(F::ShNum, 0);
       },
       true},
      {"count in section 0 overflowing the table size",
       [](ElfImage& e) {
         // With 64-byte entries, 2^58 + 5 of them wrap around to the size of the real
         // table; a 32-bit count cannot wrap, so there it is the largest one.
         const bool wide = e.MaxWord() > 0xFFFFFFFFu;
         e.Set(ElfImage::kNull, S::Size, wide ? (std::uint64_t{1} << 58) + ElfImage::kCount : e.MaxWord());
         e.Set(F::ShNum, 0);
       },
       true},
      {"name table of no bytes", [](ElfImage& e) { e.Set(ElfImage::kNames, S::Type, 8); }, true},
      {"name table past the end",
       [=](ElfImage& e) { e.Set(ElfImage::kNames, S::Size, size(e) - e.Get(ElfImage::kNames, S::Offset) + 1); },
       true},
      {"name offset out of the name table",
       [](ElfImage& e) { e.Set(ElfImage::kPayload, S::Name, e.Get(ElfImage::kNames, S::Size)); }, true},
      {"name not ended within the name table",
       [](ElfImage& e) {
         // The table ends right after the letters of the name looked for, the next
         // name (".bss") starting after its terminator.
         e.Set(ElfImage::kNames, S::Size, e.Get(ElfImage::kBss, S::Name) - 1);
       },
       true},
      {"no section of that name",
       [](ElfImage& e) { e.Set(ElfImage::kPayload, S::Name, e.Get(ElfImage::kBss, S::Name)); }, true},
      {"section offset past the end", [=](ElfImage& e) { e.Set(ElfImage::kPayload, S::Offset, size(e) + 1); },
       true},
      {"section size past the end",
       [=](ElfImage& e) {
         // Makes offset plus size one more than the file's length, the smallest overrun.
         e.Set(ElfImage::kPayload, S::Size, size(e) - e.Get(ElfImage::kPayload, S::Offset) + 1);
       },
       true},
      {"section offset plus size wrapping around",
       [](ElfImage& e) { e.Set(ElfImage::kPayload, S::Size, e.MaxWord() - 7); }, true},
      {"section of no bytes in the file (NOBITS)", [](ElfImage& e) { e.Set(ElfImage::kPayload, S::Type, 8); },
       true},
  };
}
