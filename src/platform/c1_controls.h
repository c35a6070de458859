#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fattoriale {

class Charset;

// A terminal in 8-bit mode sends the controls CSI, SS3, DCS, OSC, APC, PM,
// SOS and ST as single bytes (0x9B, 0x8F, 0x90, 0x9D, 0x9F, 0x9E, 0x98,
// 0x9C) where the character set has them as controls, and in UTF-8 as two
// (0xC2 0x9B ...). Each becomes its 7-bit form, ESC and the byte 0x40 lower,
// so that one reading serves both. From `from` on; a lone 0xC2 at the end
// waits for the byte that may follow it. A null charset is UTF-8.
void toSevenBitControls(std::string& bytes, std::size_t from, const Charset* charset);

// The same for a key string of the terminal database, where such a byte
// always stands alone.
std::string sevenBitKeyString(std::string_view bytes);

}  // namespace fattoriale
