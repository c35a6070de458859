#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/screen.h"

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
// of the bytes it sent. Only the top-left 25x80 cells are ever drawn.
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
  std::uint64_t beeps = 0;
};

// A terminal of that size whose content is not known: the next render draws
// every row afresh (after a start, a resize or a stop).
TerminalView unknownView(int height, int width, std::uint64_t beeps);

// The bytes that clear the terminal and set the modes, once at start.
void renderStart(TerminalView& view, std::string& out);

// The bytes that bring the terminal from `view` to `frame`, drawing only what
// changed. `scrolled` are the rows that left the top of the window since the
// last render, oldest first: they go into the terminal's scrollback, in order,
// with the content they had when they left.
void renderFrame(TerminalView& view, const Frame& frame, const std::deque<Screen::Row>& scrolled,
                 std::string& out);

// The bytes that hand the terminal back: whole-screen scrolling, wrap on, the
// terminal's own cursor shown at the start of the row where what follows
// goes: the console cursor's row when it stands at column 1, else the row
// below it, so that a shell prompt never lands inside the program's last
// line. The screen itself stays as it is.
int exitRow(const Frame& frame);
void renderLeave(TerminalView& view, const Frame& frame, std::string& out);

}  // namespace fattoriale
