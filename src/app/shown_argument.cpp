#include "app/shown_argument.h"

#include <cstddef>
#include <cstdint>

namespace fattoriale {
namespace {

// The length of the well-formed UTF-8 character at the start of text that is
// no control character, or 0.
std::size_t printableCharacterLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3Fu);
  }
  // Overlong forms, surrogates and code points past Unicode's are no
  // characters; U+0080 to U+009F are the C1 controls (0x9B starts a sequence).
  static constexpr std::uint32_t smallest[] = {0, 0, 0xA0, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= smallest[length] && !surrogate && code <= 0x10FFFF ? length : 0;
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
