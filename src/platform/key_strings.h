#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace fattoriale {

// The bytes one key of a terminal type sends, as its entry in the terminal
// database gives them, and the PC key they stand for.
struct KeyString {
  std::string bytes;
  KeyEvent key;
};
using KeyStrings = std::vector<KeyString>;

// How the bytes at `start` stand to the key strings: the longest one they
// begin with, or none while they are still the start of one.
struct KeyStringMatch {
  enum class Kind : std::uint8_t { none, prefix, full };
  Kind kind = Kind::none;
  std::size_t length = 0;
  KeyEvent key{};
};
KeyStringMatch matchKeyString(const KeyStrings& keys, std::string_view bytes, std::size_t start);

}  // namespace fattoriale
