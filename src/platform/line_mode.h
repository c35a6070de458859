#pragma once

#include <cstdint>
#include <string>

#include "console/key_event.h"
#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/renderer.h"

namespace fattoriale {

// A terminal type that cannot move its cursor: TERM unset, empty or "dumb",
// the type that editors' shell buffers and plain pipes of terminal text set.
bool cannotMoveCursor(const char* term);

// The screen model on a terminal that cannot move its cursor, as lines: the
// output goes down the screen model and the terminal follows it, so every
// row the cursor has gone past is final and goes out as one line (its text,
// trailing blanks dropped, then CR LF), and the cursor's row goes out as far
// as the cursor. A change at the end of that row (a typed character taken
// back) is shown with backspace-blank-backspace; a change to a row already
// ended shows the cursor's row again on a line of its own.
struct LineView {
  int row = 1;       // the window row that the terminal's current line shows
  std::string sent;  // the code page 437 text already sent on that line
  std::uint64_t beeps = 0;
  const GlyphTable* glyphs = &cp437Utf8;
};

// The bytes that bring the terminal from `view` to `frame`; `scrolled` are
// the rows that left the window since, oldest first.
void presentLines(LineView& view, const Frame& frame, const ScrolledRows& scrolled,
                  std::string& out);
// Ends the current line if anything stands on it, so that what comes next
// (a shell's prompt) starts on a line of its own.
void handBackLines(LineView& view, std::string& out);
// After handBackLines and a stop: the next presentLines shows the cursor's row
// of `frame` again from its start.
void restartLines(LineView& view, const Frame& frame);

// On such a terminal the line editor cannot show the cursor anywhere but at
// the end of the line: the keys that would move it arrive as a key that
// only beeps (Up).
KeyEvent withoutCursorMoves(const KeyEvent& key);

}  // namespace fattoriale
