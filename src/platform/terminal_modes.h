#pragma once

#include <string>

namespace fattoriale {

// What the renderer takes from the terminal type. The rest of its sequences
// (cursor address, erase to the end of the row, scroll region, autowrap,
// bell, the clear at start) every terminal it meets takes alike: they are
// fixed, in terminal_codes.h. The defaults are the program's own set, for a
// type the terminal database does not know.
struct TerminalModes {
  std::string keypadOn = "\x1b=";   // keypad (and cursor keys) in application mode (smkx)
  std::string keypadOff = "\x1b>";  // and back, at exit and on a stop (rmkx); empty: none
  bool cursorStyle = true;          // DECSCUSR set and handed back, DECRQSS asked (Ss, Se)
  bool cursorVisibility = true;     // DECTCEM hides and shows the cursor (civis, cnorm)
};

}  // namespace fattoriale
