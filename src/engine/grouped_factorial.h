#pragma once

#include <array>

#include "engine/carry_save_sweep.h"
#include "engine/sweep_choice.h"

namespace fattoriale {

// N! in base 10,000,000: cell j holds the group of weight 10^(7j).
struct GroupArray {
  static constexpr int capacity = 7201;  // indices 0 to 7200
  static constexpr double groupBase = 10'000'000;
  static constexpr int groupWidth = 7;
  // Not zeroed: the engine writes every cell up to the top, and nothing reads
  // above it. Zeroing 57 KB would fault in 14 pages before the first prompt.
  std::array<double, capacity> cells;
  double top = 0;  // index of the most significant cell in use
};
static_assert(GroupArray::capacity * GroupArray::groupWidth == carrySave::resultDigitLimit);

enum class EngineResult { complete, outOfCells };

// The result into the groups: one exact carry sweep, then the digits
// regrouped by seven. Cells above the new top carry no meaning: they may
// still hold groups of an earlier result.
void copyOut(const carrySave::WorkCells& work, GroupArray& groups);
// 18! split once into two cells, the high one of nine digits: the array
// when no pass is made.
void copySeed(GroupArray& groups);

// Fills groups with the factorial of the whole part of n (18 < n): 18!,
// then one pass for each factor from 19 to n. Calls checkInterrupt before
// every pass and between blocks of a pass; returns outOfCells, leaving the
// array as it was, when the result would need a cell past index 7200.
template <typename InterruptCheck>
[[nodiscard]] EngineResult computeFactorialWith(EnginePath path, GroupArray& groups, double n,
                                                InterruptCheck&& checkInterrupt) {
  carrySave::WorkCells work;
  carrySave::startWork(work);
  const carrySave::SweepBlock sweep = sweepFor(path);
  bool passMade = false;
  for (double factor = 19; factor <= n; factor += 1) {
    checkInterrupt();
    if (!carrySave::runPass(work, sweep, factor, checkInterrupt)) return EngineResult::outOfCells;
    passMade = true;
  }
  if (passMade) {
    copyOut(work, groups);
  } else {
    copySeed(groups);
  }
  return EngineResult::complete;
}

template <typename InterruptCheck>
[[nodiscard]] EngineResult computeFactorial(GroupArray& groups, double n,
                                            InterruptCheck&& checkInterrupt) {
  return computeFactorialWith(EnginePath::automatic, groups, n, checkInterrupt);
}

}  // namespace fattoriale
