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

void Screen::scrollWindow() {
  if (scrolledOff_.size() == scrolledOffLimit) scrolledOff_.pop_front();
  scrolledOff_.push_back(rows_[0]);
  std::move(rows_.begin() + 1, rows_.begin() + windowRows, rows_.begin());
  rows_[windowRows - 1].fill(Cell{});
  ++scrollCount_;
}

void Screen::clear() {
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
