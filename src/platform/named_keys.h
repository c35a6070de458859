#pragma once

#include <cstdint>
#include <optional>

#include "console/key_event.h"

namespace fattoriale {

// The keys that terminals send as sequences, by the PC key they stand for.
// F1 to F12 follow one another from f1.
enum class NamedKey : std::uint8_t {
  up,
  down,
  right,
  left,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
  f1,
};
inline constexpr int functionKeyCount = 12;

constexpr NamedKey functionKey(int number) {
  return static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + number - 1);
}

// The PC key event of a named key with an xterm modifier parameter:
// 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta), 1 or less for none. The PC keyboard
// gives Alt precedence, then Ctrl, then Shift, in its scan codes.
KeyEvent namedKeyEvent(NamedKey key, int modifierParameter);

// The application keypad of DEC terminals, ESC O and one byte: M is Enter,
// X the equals sign, j to y the keys * + , - . / and 0 to 9. Each is the key
// its symbol shows, whichever terminal sends it; nothing for any other byte.
std::optional<KeyEvent> keypadKey(char final);

}  // namespace fattoriale
