#pragma once

#include <string>
#include <string_view>

#include "platform/charset.h"

namespace fattoriale {

// A text of the program's own, written in UTF-8 with the letters of code
// page 437 only, as the bytes of the terminal's set: each letter as the
// dialogue shows it there, its own character or its ASCII look-alike (più
// as piu under the C locale). Any other character would be a '?'.
std::string textInSet(std::string_view utf8, const Charset& set);

}  // namespace fattoriale
