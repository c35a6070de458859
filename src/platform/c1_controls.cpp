/*
 * Rewrites eight C1 controls as ESC pairs, in place for a buffer and into a new string for a key
 * string; both paths share one list and one mapping, so their results can be compared.
 */
#include "platform/c1_controls.h"

#include <cstdint>

#include "platform/charset.h"

namespace fattoriale {

namespace {

constexpr char esc = '\x1b';
constexpr std::uint8_t utf8Lead = 0xC2;

bool isReadControl(std::uint8_t byte) {
  switch (byte) {
    case 0x9B:  // CSI
    case 0x8F:  // SS3
    case 0x90:  // DCS
    case 0x9D:  // OSC
    case 0x9F:  // APC
    case 0x9E:  // PM
    case 0x98:  // SOS
    case 0x9C:  // ST
      return true;
    default:
      return false;
  }
}

// For example, 0x9B gives 0x5B, which is '['.
char sevenBitFinal(std::uint8_t control) {
  return static_cast<char>(control - 0x40);
}

std::uint8_t byteAt(const std::string& bytes, std::size_t i) {
  return static_cast<std::uint8_t>(bytes[i]);
}

}  // namespace

void toSevenBitControls(std::string& bytes, std::size_t from, const Charset* charset) {
  const bool utf8 = charset == nullptr || charset->isUtf8();
  for (std::size_t i = from; i < bytes.size(); ++i) {
    const std::uint8_t c = byteAt(bytes, i);
    if (utf8) {
      // The size test must precede the look at the next byte. Other pairs, such as 0xC2 0x85, stay
      // unchanged.
      if (c != utf8Lead || i + 1 == bytes.size() || !isReadControl(byteAt(bytes, i + 1))) continue;
      bytes[i] = esc;
      bytes[i + 1] = sevenBitFinal(byteAt(bytes, i + 1));
      // Here charset cannot be null, since null counts as UTF-8.
      ++i;
    } else if (isReadControl(c) && charset->readsAsC1Control(c)) {
      bytes[i] = esc;
      // The string grows by one, so the loop reads size() afresh each time.
      bytes.insert(i + 1, 1, sevenBitFinal(c));
      ++i;
    }
  }
}

std::string sevenBitKeyString(std::string_view bytes) {
  std::string sevenBit;
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (isReadControl(byte)) {
      sevenBit.push_back(esc);
      sevenBit.push_back(sevenBitFinal(byte));
    } else {
      sevenBit.push_back(c);
    }
  }
  return sevenBit;
}

}  // namespace fattoriale
