#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/screen_row.h"
#include "console/scrolled_rows.h"

namespace fattoriale {

// The PC text screen as the console sees it: 25 rows of 80 cells, a cursor,
// and a window of rows 1-24 that scrolls. The terminal layer shows it; nothing
// here knows about escape sequences. Rows and columns count from 1.

enum class CursorShape : std::uint8_t { hidden, underline, lowerHalfBlock };

class Screen {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = screenColumns;
  static constexpr int windowRows = 24;
  static constexpr int pendingColumn = columns + 1;
  static constexpr std::uint8_t defaultAttribute = 7;
  using Row = ScreenRow;

  Screen();

  // The array index of a row or column counted from 1.
  static constexpr std::size_t index(int fromOne) { return static_cast<std::size_t>(fromOne - 1); }
  // Positions outside the screen are faults of the caller: they fail an
  // assertion where assertions are on, and are never clamped into place.
  static constexpr bool holdsCell(int row, int column) {
    return row >= 1 && row <= rows && column >= 1 && column <= columns;
  }
  const Cell& cell(int row, int column) const {
    assert(holdsCell(row, column));
    return rows_[slot(row)][index(column)];
  }
  const Row& row(int row) const {
    assert(row >= 1 && row <= rows);
    return rows_[slot(row)];
  }
  void put(int row, int column, std::uint8_t character);
  // Writes a run of characters that fits in the row, starting at column.
  void putRun(int row, int column, std::string_view text);
  // Rows 2-24 move up one row, row 24 becomes blank, row 25 stays.
  void scrollWindow();
  // Every row blank, the cursor home. The window's rows in use leave as if
  // scrolled off (see scrolledOff).
  void clear();

  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  void setCursor(int row, int column);
  CursorShape cursorShape() const { return cursorShape_; }
  void setCursorShape(CursorShape shape) { cursorShape_ = shape; }

  void beep() { ++beeps_; }
  std::uint64_t beeps() const { return beeps_; }

  // Rows that left the window since the terminal layer last took them,
  // oldest first, with the content they had when they left: each row that
  // scrolled off its top, and on a clear the rows in use (down to the
  // cursor's row or the last row with text, whichever is lower), so that
  // the terminal can keep earlier screens in its scrollback too.
  const ScrolledRows& scrolledOff() const { return scrolledOff_; }
  // Hands those rows over to whoever shows them; the screen keeps none.
  ScrolledRows takeScrolledOff() { return std::exchange(scrolledOff_, {}); }
  std::uint64_t scrollCount() const { return scrollCount_; }

  // A line of the screen as text (the row's bytes, trailing blanks kept).
  std::string text(int row) const;

 private:
  int rowsInUse() const;
  // Where a row lies in rows_: the window's rows turn round in the first 24
  // places, so that a scroll blanks one row instead of moving 23; row 25
  // stays in the last place.
  std::size_t slot(int row) const {
    if (row == rows) return index(rows);
    std::size_t place = windowTop_ + index(row);
    if (place >= static_cast<std::size_t>(windowRows)) place -= windowRows;
    return place;
  }

  std::array<Row, rows> rows_{};
  std::size_t windowTop_ = 0;  // the place of row 1
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  CursorShape cursorShape_ = CursorShape::hidden;
  std::uint64_t beeps_ = 0;
  std::uint64_t scrollCount_ = 0;
  ScrolledRows scrolledOff_;
};

}  // namespace fattoriale
