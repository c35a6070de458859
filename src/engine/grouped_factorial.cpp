#include "engine/grouped_factorial.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace fattoriale {

namespace {

constexpr std::uint64_t groupBase = 10'000'000;
static_assert(GroupArray::groupBase == groupBase);
constexpr int groupWidth = GroupArray::groupWidth;
constexpr int cellDigits = carrySave::workDigits;

constexpr std::uint64_t powerOfTen(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// Seven cells of eleven digits are eleven groups of seven: a run of seven
// normalised cells splits into its groups on its own, so the runs' divisions
// (by constants: multiplications) overlap instead of waiting for each other.
constexpr int cellsARun = 7;
constexpr int groupsARun = 11;
static_assert(cellsARun * cellDigits == groupsARun * groupWidth);

// Group g of a run: its digits start at digit s of cell a, 7g = 11a + s;
// they are those of cell a from s up and, when fewer than seven, the lowest
// of cell a + 1.
using NormalisedCells = std::array<std::uint64_t, carrySave::workCapacity + cellsARun>;

template <int g>
std::uint64_t groupOfRun(const NormalisedCells& cells, int run) {
  constexpr int cell = g * groupWidth / cellDigits;
  constexpr int shift = g * groupWidth % cellDigits;
  constexpr int digitsInCell = cellDigits - shift;
  const auto at = [&](int index) { return cells[static_cast<std::size_t>(run + index)]; };
  const std::uint64_t fromCell = at(cell) / powerOfTen(shift);
  if constexpr (digitsInCell > groupWidth) {
    return fromCell % groupBase;
  } else if constexpr (digitsInCell == groupWidth) {
    return fromCell;
  } else {
    return fromCell +
           at(cell + 1) % powerOfTen(groupWidth - digitsInCell) * powerOfTen(digitsInCell);
  }
}

// The groups of the run of seven cells from cell run, from the group first
// on; those past the array's last index are 0 when the result fits.
template <std::size_t... g>
void emitRun(const NormalisedCells& cells, int run, int first, GroupArray& groups,
             std::index_sequence<g...>) {
  const auto emit = [&](int index, std::uint64_t group) {
    if (index < GroupArray::capacity) {
      groups.cells[static_cast<std::size_t>(index)] = static_cast<double>(group);
    }
  };
  (emit(first + static_cast<int>(g), groupOfRun<static_cast<int>(g)>(cells, run)), ...);
}

// A cell is below 3B - 2 and the carry into it at most 2, so the carry out
// is again at most 2: two comparisons instead of a division.
static_assert(carrySave::cellLimit + 2 <= 3 * carrySave::workBase);

}  // namespace

void copyOut(const carrySave::WorkCells& work, GroupArray& groups) {
  std::array<double, carrySave::workCapacity> inOrder;
  carrySave::readCells(work, inOrder);
  // One exact carry sweep, in integers: the carry waits for no conversion.
  // The cell above the top is 0; it takes the last carry.
  NormalisedCells cells;
  const int count = work.top + 2;
  constexpr std::uint64_t base = carrySave::workBase;
  std::uint64_t carry = 0;
  for (int j = 0; j < count; ++j) {
    const std::uint64_t value =
        static_cast<std::uint64_t>(inOrder[static_cast<std::size_t>(j)]) + carry;
    carry =
        static_cast<std::uint64_t>(value >= base) + static_cast<std::uint64_t>(value >= 2 * base);
    cells[static_cast<std::size_t>(j)] = value - carry * base;
  }
  const int runs = (count + cellsARun - 1) / cellsARun;
  std::fill(cells.begin() + count, cells.begin() + runs * cellsARun, 0);
  for (int run = 0; run < runs; ++run) {
    emitRun(cells, run * cellsARun, run * groupsARun, groups,
            std::make_index_sequence<groupsARun>());
  }
  int top = std::min(runs * groupsARun, GroupArray::capacity) - 1;
  while (top > 0 && groups.cells[static_cast<std::size_t>(top)] == 0) --top;
  groups.top = top;
}

void copySeed(GroupArray& groups, double n) {
  // Every partial product is below 2^53, so exact.
  double seed = 1;
  for (double k = 1; k <= 18 && k <= n; k += 1) seed *= k;
  groups.cells[1] = std::floor(seed / GroupArray::groupBase);
  groups.cells[0] = seed - groups.cells[1] * GroupArray::groupBase;
  groups.top = groups.cells[1] > 0 ? 1 : 0;
}

}  // namespace fattoriale
