#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file's bytes by name, for the parsers that work on them: the platform's thin
// readers. Only a regular file is read (a FIFO or device swapped in could block or
// never end); a link to it is followed.

// Every byte of the file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The bytes of the file's section called name, read without the rest of the file;
// nothing when the file cannot be read, is not an executable with sections (ELF) or
// has no such section.
std::optional<std::vector<std::uint8_t>> ReadFileSection(const std::string& path, std::string_view name);
