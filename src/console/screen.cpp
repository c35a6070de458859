/*
 * Holds the 25-row text screen in memory, its 24 window rows forming a ring that starts at
 * windowTop_. Writing cells leaves the cursor alone, and rows pass to scrolledOff_ before they are
 * blanked.
 */
#include "console/screen.h"

#include <algorithm>
#include <cassert>

namespace fattoriale {

Screen::Screen() {
  clear();
}

void Screen::put(int row, int column, std::uint8_t character) {
  assert(holdsCell(row, column));
  rows_[slot(row)][index(column)] = Cell{character, defaultAttribute};
}

void Screen::putRun(int row, int column, std::string_view text) {
  assert(holdsCell(row, column) && text.size() <= static_cast<std::size_t>(pendingColumn - column));
  Row& cells = rows_[slot(row)];
  std::transform(text.begin(), text.end(), cells.begin() + index(column), [](char c) {
    return Cell{static_cast<std::uint8_t>(c), defaultAttribute};
  });
}

void Screen::scrollWindow() {
  Row& leaving = rows_[slot(1)];
  scrolledOff_.keep(leaving);
  // Row 1's place becomes the blank row 24.
  leaving.fill(Cell{});
  // With windowTop_ at 23, slot(2) wraps to 0, and row 24 then maps to place 23, the one just
  // blanked.
  windowTop_ = slot(2);
  ++scrollCount_;
}

int Screen::rowsInUse() const {
  // A cursor in column 1 does not count its own row: at row 5, column 1, with rows 5 to 24 blank,
  // the result is 4.
  const int cursorRows = cursorColumn_ > 1 ? cursorRow_ : cursorRow_ - 1;
  int used = std::min(cursorRows, windowRows);
  for (int r = windowRows; r > used; --r) {
    const Row& cells = rows_[slot(r)];
    if (std::any_of(cells.begin(), cells.end(), [](Cell c) { return c != Cell{}; })) return r;
  }
  return used;
}

void Screen::clear() {
  // Must precede the resets below, since the count reads both the cells and the cursor.
  const int used = rowsInUse();
  for (int r = 1; r <= used; ++r) scrolledOff_.keep(rows_[slot(r)]);
  for (Row& r : rows_) r.fill(Cell{});
  windowTop_ = 0;
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Screen::setCursor(int row, int column) {
  // The pending column after the last one is a cursor position, never a cell.
  assert(row >= 1 && row <= rows && column >= 1 && column <= pendingColumn);
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::string Screen::text(int row) const {
  std::string line;
  line.reserve(columns);
  for (const Cell& c : this->row(row)) line.push_back(static_cast<char>(c.character));
  return line;
}

}  // namespace fattoriale
