#include "engine/grouped_factorial.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace fattoriale {

namespace {

constexpr std::uint64_t groupBase = 10'000'000;
static_assert(GroupArray::groupBase == groupBase);

// 10^d for the digits a regrouping can hold back (fewer than seven).
constexpr std::array<std::uint64_t, GroupArray::groupWidth> powersOfTen = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};

// What copyOut holds while it regroups: the digits not yet in a group
// (fewer than seven) plus one normalised cell above them stay below
// 10^(6 + 11), far inside 64 bits; a cell plus the carry of the cell below
// stays below 3 * 10^11 + 3.
static_assert(UINT64_MAX / carrySave::workBase > 10 * powersOfTen.back());

}  // namespace

void copyOut(const carrySave::WorkCells& work, GroupArray& groups) {
  std::uint64_t carry = 0;
  std::uint64_t pending = 0;
  int pendingDigits = 0;
  int group = 0;
  int top = 0;
  const auto emit = [&](std::uint64_t value) {
    // The result fits (the passes checked it), so any group past the last
    // index would be 0.
    if (group < GroupArray::capacity) {
      groups.cells[static_cast<std::size_t>(group)] = static_cast<double>(value);
    }
    if (value != 0) top = group;
    ++group;
  };
  // The cell above the top is 0; it takes the last carry.
  for (int j = 0; j <= work.top + 1; ++j) {
    const std::uint64_t value = static_cast<std::uint64_t>(carrySave::cellAt(work, j)) + carry;
    carry = value / carrySave::workBase;
    pending += value % carrySave::workBase * powersOfTen[static_cast<std::size_t>(pendingDigits)];
    pendingDigits += carrySave::workDigits;
    for (; pendingDigits >= GroupArray::groupWidth; pendingDigits -= GroupArray::groupWidth) {
      emit(pending % groupBase);
      pending /= groupBase;
    }
  }
  if (pendingDigits > 0) emit(pending);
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
