#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"
#include "platform/cp437.h"
#include "platform/screen_codes.h"
#include "platform/terminal_codes.h"

namespace fattoriale {

// The screen model at one showing: what the terminal is to show.
struct Frame {
  std::array<Screen::Row, Screen::rows> rows{};
  int cursorRow = 1;
  int cursorColumn = 1;
  CursorShape cursorShape = CursorShape::hidden;
  std::uint64_t beeps = 0;
};

Frame takeFrame(const Screen& screen);

// What the terminal shows, as far as the program knows: the renderer's memory
// of the bytes it sent. Only the top-left 25x80 cells are ever drawn, except
// for the size message of a terminal too small for them.
struct TerminalView {
  using Glyphs = std::array<std::uint8_t, Screen::columns>;  // bytes, blanks made ' '
  int height = Screen::rows;
  int width = Screen::columns;
  bool modesSet = false;  // no wrap and the scroll region are in force
  std::array<Glyphs, Screen::rows> rows{};
  std::array<bool, Screen::rows> rowKnown{};
  int cursorRow = 0;     // 0: not known
  int cursorColumn = 0;  // 0: not known
  std::optional<bool> cursorVisible;
  std::optional<CursorShape> cursorShape;
  bool sizeMessageShown = false;

  // These last for the whole run, whatever happens to the content.
  const GlyphTable* glyphs = &cp437Utf8;  // the bytes of each glyph in the terminal's set
  // The terminal type's sequences; whoever sets it keeps them for the run.
  const ScreenCodes* codes = &ScreenCodes::builtIn();
  std::uint64_t beeps = 0;
  // Rows that left the window while the terminal was too small for the
  // screen: they go into its scrollback once it is large enough again.
  ScrolledRows heldBack;
};

// A terminal of that size whose content is not known: the next render draws
// every row afresh (after a start, a resize or a stop).
TerminalView unknownView(int height, int width, std::uint64_t beeps);
// The same for a terminal already in use, keeping what lasts for the run.
void forgetContent(TerminalView& view, int height, int width);

// The bytes that clear the terminal and set the modes, once at start; with
// askCursorStyle first of all the query of the cursor style in force,
// followed by a query that every terminal answers, so that the answers' end
// is known. The query comes before the clear: a terminal that does not
// understand it and shows some of it as text has it cleared away.
void renderStart(TerminalView& view, bool askCursorStyle, std::string& out);

// The bytes that bring the terminal from `view` to `frame`, drawing only what
// changed. `scrolled` are the rows that left the window since the last
// render, oldest first: they go into the terminal's scrollback, in order,
// with the content they had when they left. A terminal smaller than 80x24
// shows the size message instead, and the rows wait in view.heldBack.
void renderFrame(TerminalView& view, const Frame& frame, const ScrolledRows& scrolled,
                 std::string& out);

// The row where what follows the program goes: the console cursor's row when
// it stands at column 1, else the row below it, so that a shell prompt never
// lands inside the program's last line.
int exitRow(const Frame& frame);

// The hand-back on a terminal of the type `codes` describes, `height` rows
// high, with the cursor to go to `row`; cursorStyle is the style found at
// start (the DECSCUSR parameter, 0 for the terminal's own). It formats
// nothing (a crash calls it): the whole screen's region for `height` must
// have been prepared (ScreenCodes::prepareWholeScreen), or it is left out.
codes::HandBack handBackAt(const ScreenCodes& codes, int row, int height, int cursorStyle);

// The bytes that hand the terminal back after `frame`: the screen itself
// stays as it is, a size message giving way to as much of the screen as
// fits, and the cursor goes to the exit row.
void renderHandBack(TerminalView& view, const Frame& frame, int cursorStyle, std::string& out);

}  // namespace fattoriale
