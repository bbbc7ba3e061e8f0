/*
 * Finds a version block inside arbitrary bytes and reads values out of it without copying them.
 * FindVersionBlock searches for the root key and accepts a hit only if ReadNode can parse it;
 * QueryVersionValue then walks down from the root, one FindChild for each named path part. The
 * spans returned point into the caller's bytes, which must outlive them. ReadNode does the bounds
 * checks that the later reads of keys and values rely on.
 */
#include "controls/VersionBlock.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::string_view kRootKey = "VS_VERSION_INFO";

// Little-endian and unchecked: the caller must know that offset + 1 is still inside bytes.
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~static_cast<std::size_t>(3); }

// Positions within the block the node was read from, meaningless with another one; end is one past
// the last byte.
struct Node {
  std::size_t end = 0;
  std::size_t keyStart = 0;
  std::size_t keyChars = 0;
  std::size_t valueStart = 0;
  std::size_t valueSize = 0;
  std::size_t childrenStart = 0;
};

// The node at start, which must end by limit; offsets count from the block's start.
std::optional<Node> ReadNode(std::span<const std::uint8_t> block, std::size_t start, std::size_t limit) {
  // The comparisons run before the subtraction, since an unsigned limit - start would wrap if
  // start were larger.
  if (limit > block.size() || start > limit || limit - start < kHeaderSize) return std::nullopt;
  const std::size_t length = ReadWord(block, start);
  // Refusing lengths under 6 also makes sure that FindChild moves forward with every node.
  if (length < kHeaderSize || length > limit - start) return std::nullopt;
  Node node;
  node.end = start + length;
  node.keyStart = start + kHeaderSize;
  std::size_t at = node.keyStart;
  for (;;) {
    // Two bytes are consumed only after two are known to remain, so at can't pass the node's end
    // and the subtraction can't wrap.
    if (node.end - at < 2) return std::nullopt;  // key without its terminator
    const std::uint16_t c = ReadWord(block, at);
    at += 2;
    if (c == 0) break;
    ++node.keyChars;
  }
  const std::size_t valueLength = ReadWord(block, start + 2);
  const bool text = ReadWord(block, start + 4) == 1;
  node.valueStart = Align4(at);
  // A text node counts UTF-16 units, a binary one bytes: a text length of 5 means 10 bytes.
  node.valueSize = text ? valueLength * 2 : valueLength;
  // Alignment can carry valueStart past the end of a node that has no value; that is accepted
  // because nothing is read there.
  if (node.valueSize > 0 && (node.valueStart > node.end || node.valueSize > node.end - node.valueStart))
    return std::nullopt;
  // Clamped to the end, so that a node without children gets an empty child range.
  node.childrenStart = std::min(Align4(node.valueStart + node.valueSize), node.end);
  return node;
}

bool KeyIs(std::span<const std::uint8_t> block, const Node& node, std::string_view name) {
  if (node.keyChars != name.size()) return false;
  const auto fold = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (fold(ReadWord(block, node.keyStart + 2 * i)) != fold(static_cast<unsigned char>(name[i])))
      return false;
  }
  return true;
}

// The first child with a matching key wins. Alignment can put at beyond the parent's end, hence
// the comparison ahead of the subtraction in the loop test.
std::optional<Node> FindChild(std::span<const std::uint8_t> block, const Node& parent, std::string_view name) {
  std::size_t at = parent.childrenStart;
  while (at < parent.end && parent.end - at >= kHeaderSize) {
    const auto child = ReadNode(block, at, parent.end);
    if (!child) {
      // A broken child whose own length keeps it inside its parent is stepped over,
      // so the siblings after it still count; without a sane length there is no
      // telling where the next one starts.
      const std::size_t length = ReadWord(block, at);
      if (length < kHeaderSize || length > parent.end - at) return std::nullopt;
      at = Align4(at + length);
      continue;
    }
    if (KeyIs(block, *child, name)) return child;
    at = Align4(child->end);
  }
  return std::nullopt;
}

// Spreads the code point over one to four bytes, six bits to each trailing byte: 0x20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// Needs four bytes from offset on; the caller checks that.
std::uint32_t ReadDword(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadWord(bytes, offset)) |
         (static_cast<std::uint32_t>(ReadWord(bytes, offset + 2)) << 16);
}

std::optional<std::span<const std::uint8_t>> FindVersionBlock(std::span<const std::uint8_t> bytes) {
  // The key as it stands in a block: UTF-16LE with its terminator. Built here rather
  // than spelled as a literal, so this program's own code holds no false match.
  std::vector<std::uint8_t> pattern;
  for (char c : kRootKey) pattern.insert(pattern.end(), {static_cast<std::uint8_t>(c), 0});
  pattern.insert(pattern.end(), {0, 0});
  // The searcher keeps iterators into pattern, which must therefore stay unchanged while it is in
  // use.
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  auto from = bytes.begin();
  for (;;) {
    const auto hit = std::search(from, bytes.end(), searcher);
    if (hit == bytes.end()) return std::nullopt;
    const std::size_t keyAt = static_cast<std::size_t>(hit - bytes.begin());
    // The key follows the six header bytes, so a hit closer to the start than that can't belong to
    // a node.
    if (keyAt >= kHeaderSize) {
      const auto candidate = bytes.subspan(keyAt - kHeaderSize);
      const std::size_t length = ReadWord(candidate, 0);
      if (length <= candidate.size()) {
        const auto block = candidate.first(length);
        const auto root = ReadNode(block, 0, block.size());
        if (root && KeyIs(block, *root, kRootKey)) return block;
      }
    }
    // Resumes one byte after a rejected hit, so a later block is still found.
    from = hit + 1;
  }
}

std::optional<std::span<const std::uint8_t>> QueryVersionValue(std::span<const std::uint8_t> block,
                                                                std::string_view path) {
  auto node = ReadNode(block, 0, block.size());
  while (node && !path.empty()) {
    const std::size_t sep = path.find('\\');
    const std::string_view name = path.substr(0, sep);
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    // A leading separator yields an empty name, which is skipped: "\" stays at the root, and
    // "\VarFileInfo\Translation" descends twice.
    if (!name.empty()) node = FindChild(block, *node, name);
  }
  if (!node) return std::nullopt;
  // Tells an empty value from a missing node, and avoids subspan with a valueStart that may lie
  // past the block.
  if (node->valueSize == 0) return std::span<const std::uint8_t>();
  return block.subspan(node->valueStart, node->valueSize);
}

std::string VersionText(std::span<const std::uint8_t> value) {
  std::string out;
  // An odd byte at the end is ignored.
  for (std::size_t at = 0; value.size() - at >= 2; at += 2) {
    std::uint32_t c = ReadWord(value, at);
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && value.size() - at >= 4) {
      const std::uint32_t low = ReadWord(value, at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
        // step of two then skips the low half.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
    AppendUtf8(out, c);
  }
  return out;
}
