#include "platform/utf8.h"

namespace fattoriale {
namespace {

// How many bytes a character that starts with `lead` has; 0 for a byte that
// starts none (a continuation byte, C0 and C1, which only overlong forms
// start, and F5 to FF, past Unicode).
std::size_t lengthFromLead(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool isCharacter(char32_t c, std::size_t length) {
  // The smallest code point that needs each length: below it, an overlong form.
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  return c >= smallest[length] && !surrogate && c <= 0x10FFFF;
}

}  // namespace

Utf8Character readUtf8(std::string_view bytes) {
  using Kind = Utf8Character::Kind;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::size_t length = lengthFromLead(byte(0));
  if (length == 0) return {Kind::invalid, 1, 0};
  if (length == 1) return {Kind::whole, 1, byte(0)};
  char32_t c = byte(0) & (0x7Fu >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (k == bytes.size()) return {Kind::incomplete, k, 0};
    if ((byte(k) & 0xC0u) != 0x80) return {Kind::invalid, k, 0};
    c = c << 6 | (byte(k) & 0x3Fu);
  }
  if (!isCharacter(c, length)) return {Kind::invalid, length, 0};
  return {Kind::whole, length, c};
}

}  // namespace fattoriale
