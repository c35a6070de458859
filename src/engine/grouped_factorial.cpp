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

// A run's seven cells, read before any of its groups is written.
using Run = std::array<std::uint64_t, cellsARun>;

// Group g of a run: its digits start at digit s of cell a, 7g = 11a + s;
// they are those of cell a from s up and, when fewer than seven, the lowest
// of cell a + 1.
template <int g>
std::uint64_t groupOfRun(const Run& run) {
  constexpr std::size_t cell = g * groupWidth / cellDigits;
  constexpr int shift = g * groupWidth % cellDigits;
  constexpr int digitsInCell = cellDigits - shift;
  const std::uint64_t fromCell = run[cell] / powerOfTen(shift);
  if constexpr (digitsInCell > groupWidth) {
    return fromCell % groupBase;
  } else if constexpr (digitsInCell == groupWidth) {
    return fromCell;
  } else {
    return fromCell +
           run[cell + 1] % powerOfTen(groupWidth - digitsInCell) * powerOfTen(digitsInCell);
  }
}

// The groups of a run, from the group first on; those past the array's last
// index are 0 when the result fits.
template <std::size_t... g>
void emitRun(const Run& run, int first, GroupArray& groups, std::index_sequence<g...>) {
  const auto emit = [&](int index, std::uint64_t group) {
    if (index < GroupArray::capacity) {
      groups.cells[static_cast<std::size_t>(index)] =
          static_cast<double>(static_cast<std::int64_t>(group));
    }
  };
  (emit(first + static_cast<int>(g), groupOfRun<static_cast<int>(g)>(run)), ...);
}

// A cell is below 3B - 1, with the 1 a cell below may hand on, so its q is
// at most 2: two comparisons instead of a division; the rest plus the q
// below stays under B + 2.
static_assert(carrySave::cellLimit + 1 <= 3 * carrySave::workBase);

static_assert(carrySave::workCapacity + cellsARun <= GroupArray::capacity);

// Every cell and group is below 2^53: the signed conversions, one
// instruction each, where the unsigned ones take several.
std::uint64_t wholeOf(double cell) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(cell));
}

}  // namespace

// The cells go in order into the group array itself, and the groups then
// take their places from the highest run down: run r's groups start at
// 11r, at or above its own cells, which it has read, and above the cells of
// every lower run. Any other memory would be faulted in, page by page, in
// every run of the program.
void copyOut(const carrySave::WorkCells& work, GroupArray& groups) {
  auto& cells = groups.cells;
  carrySave::readCells(work, std::span(cells).first<carrySave::workCapacity>());
  // One exact carry sweep. Each cell splits into its q (0 to 2) and the rest
  // on its own; a rest plus the q below reaches B only in a few cells in
  // 10^10, and such a cell hands its 1 on through the next cell, not through
  // a carry that every cell would wait for. The cell above the top is 0; it
  // takes the last carry.
  const int count = work.top + 2;
  constexpr std::uint64_t base = carrySave::workBase;
  std::uint64_t below = 0;
  for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
    const std::uint64_t cell = wholeOf(cells[j]);
    const std::uint64_t q =
        static_cast<std::uint64_t>(cell >= base) + static_cast<std::uint64_t>(cell >= 2 * base);
    std::uint64_t value = cell - q * base + below;
    below = q;
    if (value >= base) [[unlikely]] {
      value -= base;
      cells[j + 1] += 1;
    }
    cells[j] = static_cast<double>(static_cast<std::int64_t>(value));
  }
  const int runs = (count + cellsARun - 1) / cellsARun;
  std::fill(cells.begin() + count, cells.begin() + runs * cellsARun, 0.0);
  for (int run = runs - 1; run >= 0; --run) {
    Run cellsOfRun;
    for (std::size_t k = 0; k < cellsARun; ++k) {
      cellsOfRun[k] = wholeOf(cells[static_cast<std::size_t>(run * cellsARun) + k]);
    }
    emitRun(cellsOfRun, run * groupsARun, groups, std::make_index_sequence<groupsARun>());
  }
  int top = std::min(runs * groupsARun, GroupArray::capacity) - 1;
  while (top > 0 && cells[static_cast<std::size_t>(top)] == 0) --top;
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
