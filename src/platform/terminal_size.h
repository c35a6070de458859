#pragma once

namespace fattoriale {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
  friend constexpr bool operator==(TerminalSize, TerminalSize) = default;
};

// The size of the terminal on fd; 25x80 when it cannot be told.
TerminalSize terminalSize(int fd);

// The whole 80x25 screen needs 80 columns and 24 rows (row 25 only ever
// holds blanks in this program, so a 24-row terminal loses nothing).
inline constexpr TerminalSize wholeScreenSize{24, 80};

constexpr bool showsWholeScreen(TerminalSize size) {
  return size.columns >= wholeScreenSize.columns && size.rows >= wholeScreenSize.rows;
}

}  // namespace fattoriale
