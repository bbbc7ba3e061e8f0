#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// One named section of an ELF file (32- or 64-bit, either byte order), read with a
// few reads at known offsets instead of the whole file. The file is untrusted: every
// offset, size, count and index is checked against the file's size before use, and
// anything that does not add up gives no section.

// Fills out with the bytes at offset; false when the file cannot give all of them.
using ElfReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The bytes of the first section called name in a file of fileSize bytes; nothing when
// the file is not ELF, has no such section, the section holds no bytes in the file
// (SHT_NOBITS) or a read fails.
std::optional<std::vector<std::uint8_t>> FindElfSection(std::uint64_t fileSize, const ElfReadAt& readAt,
                                                        std::string_view name);

// The same from an open regular file, read with pread() (the file offset is left alone).
std::optional<std::vector<std::uint8_t>> ReadElfSection(int fd, std::string_view name);
