#pragma once

namespace fattoriale {

// Where the screen is drawn, and whether the program opened it.
struct DrawingTerminal {
  int fd = -1;  // -1 when there is none
  bool owned = false;
};

// The standard output's terminal or, with the standard output redirected,
// the one the keys come from (the echo of typed lines is drawn there), in a
// description of its own: non-blocking, so that a terminal that stops reading
// never holds a write, and the flags of the shell's description stay as they
// are. Where it cannot be opened anew, a terminal output is drawn on as it is.
DrawingTerminal openTerminalForDrawing(bool outputIsTerminal);

// The terminal fd is on, opened anew in that manner; -1 when fd is no
// terminal or it cannot be opened.
int openTerminalAnew(int fd);

}  // namespace fattoriale
