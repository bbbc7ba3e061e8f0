#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A version block is a tree of nodes, each: length, value length, type (1 = text),
// a zero-terminated UTF-16 key, the value and the child nodes, every part starting
// on a 4-byte boundary counted from the block's start. The bytes are untrusted:
// every length and offset is checked before it is used.

// The ELF section that holds the program's own block, so that it can be read
// without reading the whole executable.
inline constexpr char kVersionBlockSection[] = ".corvane_version";

// The first well-formed "VS_VERSION_INFO" block inside a file's bytes.
std::optional<std::span<const std::uint8_t>> FindVersionBlock(std::span<const std::uint8_t> bytes);

// The value of the node at path ("\" for the root, "\VarFileInfo\Translation", ...;
// keys match without regard to ASCII case); nothing when a node is missing or malformed.
std::optional<std::span<const std::uint8_t>> QueryVersionValue(std::span<const std::uint8_t> block,
                                                                std::string_view path);

// A text value (UTF-16, up to its first zero) as UTF-8.
std::string VersionText(std::span<const std::uint8_t> value);

std::uint32_t ReadDword(std::span<const std::uint8_t> bytes, std::size_t offset);
