#pragma once

#include <array>
#include <cstdint>

namespace fattoriale {

// One cell of the PC text screen: a code page 437 character and its
// attribute.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend constexpr bool operator==(Cell, Cell) = default;
};

inline constexpr int screenColumns = 80;
using ScreenRow = std::array<Cell, screenColumns>;

}  // namespace fattoriale
