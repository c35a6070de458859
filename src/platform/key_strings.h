#pragma once

#include <cstddef>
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

// Adds an entry's string as the key it stands for, when it can be one: a
// sequence (ESC and at least one byte more) that is neither a bare
// introducer (ESC [, ESC O and the string introducers only start what
// follows them) nor a code of the DEC application keypad (ESC O p is the
// keypad's 0 whichever capability holds it). A code of the VT52's keypad
// (ESC ? p is its 0) is the key it shows whatever capability holds it. The
// first of two strings with the same bytes wins.
void addKeyString(KeyStrings& keys, std::string bytes, KeyEvent key);

// How the bytes at `start` stand to the key strings: the longest one they
// begin with, if any, and whether they are still the start of a longer one.
struct KeyStringMatch {
  std::size_t length = 0;  // 0: they begin with none
  KeyEvent key{};
  bool longer = false;
};
KeyStringMatch matchKeyString(const KeyStrings& keys, std::string_view bytes, std::size_t start);

}  // namespace fattoriale
