#include "console/screen.h"

#include <algorithm>

namespace fattoriale {

Screen::Screen() {
  clear();
}

void Screen::put(int row, int column, std::uint8_t character) {
  rows_[row - 1][column - 1] = Cell{character, defaultAttribute};
}

void Screen::putRun(int row, int column, std::string_view text) {
  Row& cells = rows_[row - 1];
  std::transform(text.begin(), text.end(), cells.begin() + (column - 1), [](char c) {
    return Cell{static_cast<std::uint8_t>(c), defaultAttribute};
  });
}

void Screen::keepScrolledOff(const Row& row) {
  if (scrolledOff_.size() == scrolledOffLimit) scrolledOff_.pop_front();
  scrolledOff_.push_back(row);
}

void Screen::scrollWindow() {
  keepScrolledOff(rows_[0]);
  std::move(rows_.begin() + 1, rows_.begin() + windowRows, rows_.begin());
  rows_[windowRows - 1].fill(Cell{});
  ++scrollCount_;
}

int Screen::rowsInUse() const {
  const int cursorRows = cursorColumn_ > 1 ? cursorRow_ : cursorRow_ - 1;
  int used = std::min(cursorRows, windowRows);
  for (int r = windowRows; r > used; --r) {
    const Row& cells = rows_[static_cast<std::size_t>(r - 1)];
    if (std::any_of(cells.begin(), cells.end(), [](Cell c) { return c != Cell{}; })) return r;
  }
  return used;
}

void Screen::clear() {
  const int used = rowsInUse();
  for (int r = 0; r < used; ++r) keepScrolledOff(rows_[static_cast<std::size_t>(r)]);
  for (Row& r : rows_) r.fill(Cell{});
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void Screen::setCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, rows);
  cursorColumn_ = std::clamp(column, 1, pendingColumn);
}

std::string Screen::text(int row) const {
  std::string line;
  line.reserve(columns);
  for (const Cell& c : rows_[row - 1]) line.push_back(static_cast<char>(c.character));
  return line;
}

}  // namespace fattoriale
