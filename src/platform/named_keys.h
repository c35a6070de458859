#pragma once

#include <cstdint>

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

}  // namespace fattoriale
