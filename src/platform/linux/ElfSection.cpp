// Finds one section of an ELF file by name with a handful of reads.
#include "platform/linux/ElfSection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileBytes.h"
#include "platform/linux/WholeFile.h"

namespace {

constexpr std::uint8_t kMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr std::uint8_t kClass32 = 1, kClass64 = 2;
constexpr std::uint8_t kLittleEndian = 1, kBigEndian = 2;
constexpr std::uint8_t kCurrentVersion = 1;
constexpr std::size_t kIdentSize = 16;

constexpr std::uint16_t kShnLoReserve = 0xFF00;  // indexes from here on are not sections
constexpr std::uint16_t kShnXIndex = 0xFFFF;     // the real index is in section 0
constexpr std::uint32_t kShtStrTab = 3;
constexpr std::uint32_t kShtNoBits = 8;

// A real executable's section table and name table take a few KiB; this bounds what a
// hostile header can make us read and hold.
constexpr std::uint64_t kMaxTableBytes = 8u << 20;

// Where the fields the search needs lie, for one ELF class.
struct Layout {
  std::size_t headerSize;
  std::size_t shOff, shEntSize, shNum, shStrNdx;  // in the file header
  std::size_t entrySize;
  std::size_t name, type, offset, size, link;  // in a section header
  std::size_t wordSize;                        // of offsets and sizes
};
constexpr Layout kElf32{52, 32, 46, 48, 50, 40, 0, 4, 16, 20, 24, 4};
constexpr Layout kElf64{64, 40, 58, 60, 62, 64, 0, 4, 24, 32, 40, 8};

struct Section {
  std::uint32_t name = 0, type = 0, link = 0;
  std::uint64_t offset = 0, size = 0;
};

class Reader {
 public:
  Reader(const Layout& layout, bool bigEndian) : layout_(layout), bigEndian_(bigEndian) {}

  // An unsigned field of width bytes at at; the caller has checked that it lies inside.
  std::uint64_t Get(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint64_t byte = bytes[at + i];
      value = bigEndian_ ? (value << 8) | byte : value | (byte << (8 * i));
    }
    return value;
  }

  // A section header that starts at entry (at least entrySize bytes).
  Section SectionAt(std::span<const std::uint8_t> entry) const {
    Section s;
    s.name = static_cast<std::uint32_t>(Get(entry, layout_.name, 4));
    s.type = static_cast<std::uint32_t>(Get(entry, layout_.type, 4));
    s.link = static_cast<std::uint32_t>(Get(entry, layout_.link, 4));
    s.offset = Get(entry, layout_.offset, layout_.wordSize);
    s.size = Get(entry, layout_.size, layout_.wordSize);
    return s;
  }

 private:
  const Layout& layout_;
  bool bigEndian_;
};

// size bytes at offset, when the file holds them all.
std::optional<std::vector<std::uint8_t>> ReadRange(std::uint64_t fileSize, const ElfReadAt& readAt,
                                                   std::uint64_t offset, std::uint64_t size) {
  if (offset > fileSize || size > fileSize - offset) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && !readAt(offset, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FindElfSection(std::uint64_t fileSize, const ElfReadAt& readAt,
                                                        std::string_view name) {
  const auto header = ReadRange(fileSize, readAt, 0, std::min<std::uint64_t>(fileSize, kElf64.headerSize));
  if (!header || header->size() < kIdentSize || !std::equal(std::begin(kMagic), std::end(kMagic), header->begin()))
    return std::nullopt;
  const std::uint8_t elfClass = (*header)[4], data = (*header)[5], version = (*header)[6];
  if ((elfClass != kClass32 && elfClass != kClass64) || (data != kLittleEndian && data != kBigEndian) ||
      version != kCurrentVersion)
    return std::nullopt;
  const Layout& layout = elfClass == kClass64 ? kElf64 : kElf32;
  if (header->size() < layout.headerSize) return std::nullopt;
  const Reader reader(layout, data == kBigEndian);

  const std::uint64_t tableOffset = reader.Get(*header, layout.shOff, layout.wordSize);
  const std::uint64_t entrySize = reader.Get(*header, layout.shEntSize, 2);
  std::uint64_t count = reader.Get(*header, layout.shNum, 2);
  std::uint64_t namesIndex = reader.Get(*header, layout.shStrNdx, 2);
  if (tableOffset == 0 || entrySize < layout.entrySize) return std::nullopt;

  // Past 0xFF00 sections the count and the name table's index move into section 0.
  if (namesIndex >= kShnLoReserve && namesIndex != kShnXIndex) return std::nullopt;
  if (count == 0 || namesIndex == kShnXIndex) {
    const auto first = ReadRange(fileSize, readAt, tableOffset, entrySize);
    if (!first) return std::nullopt;
    const Section zero = reader.SectionAt(*first);
    if (count == 0) count = zero.size;
    if (namesIndex == kShnXIndex) namesIndex = zero.link;
  }
  if (count == 0 || count > kMaxTableBytes / entrySize || namesIndex == 0 || namesIndex >= count)
    return std::nullopt;

  const auto table = ReadRange(fileSize, readAt, tableOffset, count * entrySize);
  if (!table) return std::nullopt;
  const auto entry = [&](std::uint64_t index) {
    return reader.SectionAt(std::span(*table).subspan(static_cast<std::size_t>(index * entrySize)));
  };

  const Section namesSection = entry(namesIndex);
  if (namesSection.type != kShtStrTab || namesSection.size > kMaxTableBytes) return std::nullopt;
  const auto names = ReadRange(fileSize, readAt, namesSection.offset, namesSection.size);
  if (!names) return std::nullopt;

  for (std::uint64_t i = 1; i < count; ++i) {
    const Section s = entry(i);
    if (s.name >= names->size()) continue;
    const char* start = reinterpret_cast<const char*>(names->data()) + s.name;
    const std::size_t room = names->size() - s.name;
    const void* end = std::memchr(start, 0, room);
    if (end == nullptr) continue;  // runs off the end of the table
    if (std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(end) - start)) != name) continue;
    if (s.type == kShtNoBits) return std::nullopt;  // takes room in memory only, none in the file
    return ReadRange(fileSize, readAt, s.offset, s.size);
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadFileSection(const std::string& path, std::string_view name) {
  const int fd = OpenRegularFile(AT_FDCWD, path);
  if (fd < 0) return std::nullopt;
  auto section = ReadElfSection(fd, name);
  ::close(fd);
  return section;
}

std::optional<std::vector<std::uint8_t>> ReadElfSection(int fd, std::string_view name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
  const auto readAt = [fd](std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // an error, or the file got shorter
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  return FindElfSection(static_cast<std::uint64_t>(st.st_size), readAt, name);
}
