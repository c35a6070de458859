/*
 * Converts UTF-8 one character at a time: ASCII passes unchanged, the rest goes through its code
 * page 437 byte to the set's glyph.
 */
#include "app/text_in_set.h"

#include <cstdint>
#include <optional>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace fattoriale {

std::string textInSet(std::string_view utf8, const Charset& set) {
  std::string text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    const Utf8Character c = readUtf8(utf8);
    utf8.remove_prefix(c.length);
    if (c.kind == Utf8Character::Kind::whole && c.codePoint < 0x80) {
      text += static_cast<char>(c.codePoint);
      continue;
    }
    // Malformed input gives no byte either; ù (U+00F9) gives 0x97, the glyph's index.
    const std::optional<std::uint8_t> byte =
        c.kind == Utf8Character::Kind::whole ? cp437ByteOf(c.codePoint) : std::nullopt;
    text += byte ? set.glyphs()[*byte].view() : "?";
  }
  return text;
}

}  // namespace fattoriale
