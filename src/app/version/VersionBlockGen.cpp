// Writes the C++ source of the version block embedded in the corvane executable.
// Usage: corvane_version_gen OUTPUT VERSION PRERELEASE DEBUG
//   VERSION     the project version, up to four dot-separated numbers
//   PRERELEASE  1 marks a pre-release build, DEBUG 1 a debug build
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "controls/VersionBlock.h"
#include "controls/VersionBlockBuilder.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUTPUT VERSION PRERELEASE DEBUG\n", argv[0]);
    return 2;
  }
  const std::string version = argv[2];
  unsigned parts[4] = {0, 0, 0, 0};
  std::istringstream in(version);
  std::string part;
  for (int i = 0; i < 4 && std::getline(in, part, '.'); ++i) parts[i] = std::stoul(part) & 0xFFFF;

  VersionInfoContent content;
  content.FileVersionMS = parts[0] << 16 | parts[1];
  content.FileVersionLS = parts[2] << 16 | parts[3];
  content.FileFlagsMask = 0x3F;
  content.FileFlags = (std::atoi(argv[3]) ? 0x2 : 0) | (std::atoi(argv[4]) ? 0x1 : 0);
  content.Strings = {{"FileDescription", "Corvane memory utility"},
                     {"FileVersion", version},
                     {"InternalName", "corvane"},
                     {"ProductDescription", "Corvane"},
                     {"LegalCopyright", "Copyright (C) the Corvane authors"},
                     {"ProductVersion", version}};
  const auto bytes = EncodeVersionNode(VersionInfoTree(content));

  std::ofstream out(argv[1]);
  out << "// Generated from the project version by corvane_version_gen.\n"
         "// Kept in the executable although nothing refers to it, in a section of its\n"
         "// own so that the version reader reads these bytes and not the whole file.\n"
         "[[gnu::used, gnu::section(\""
      << kVersionBlockSection << "\")]] alignas(4)\n"
         "static const unsigned char kVersionBlock[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) out << (i % 16 == 0 ? "\n  " : " ") << int(bytes[i]) << ",";
  out << "\n};\n";
  return out ? 0 : 1;
}
