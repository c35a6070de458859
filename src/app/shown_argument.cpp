#include "app/shown_argument.h"

#include <cstddef>

#include "platform/utf8.h"

namespace fattoriale {
namespace {

// The length of the well-formed UTF-8 character at the start of text that is
// no control character, or 0.
std::size_t printableCharacterLength(std::string_view text) {
  const Utf8Character c = readUtf8(text);
  if (c.kind != Utf8Character::Kind::whole) return 0;
  // C0, DEL and the C1 controls U+0080 to U+009F (0x9B starts a sequence).
  const bool control = c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint < 0xA0);
  return control ? 0 : c.length;
}

}  // namespace

std::string shownArgument(std::string_view argument) {
  std::string shown;
  while (!argument.empty()) {
    const std::size_t length = printableCharacterLength(argument);
    if (length == 0) {
      shown += '?';
      argument.remove_prefix(1);
    } else {
      shown += argument.substr(0, length);
      argument.remove_prefix(length);
    }
  }
  return shown;
}

}  // namespace fattoriale
