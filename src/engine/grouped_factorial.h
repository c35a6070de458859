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
// The factorial of the whole part of n, for n below 19, as the seed's double
// product of 1 to 18 at most, split once into two cells (the high one may
// hold nine digits) or into one when the high one would be 0: the array
// when no pass is made.
void copySeed(GroupArray& groups, double n);

// Fills groups with the factorial of the whole part of n (0 <= n): the seed,
// then, from 19 on, one pass for each factor up to n, on the sweep given.
// Calls checkInterrupt before every pass and between blocks of a pass;
// returns outOfCells, leaving the array as it was, when the result would
// need a cell past index 7200.
template <typename InterruptCheck>
[[nodiscard]] EngineResult computeFactorialOn(carrySave::SweepBlock sweep, GroupArray& groups,
                                              double n, InterruptCheck&& checkInterrupt) {
  if (!(n >= 19)) {
    copySeed(groups, n);
    return EngineResult::complete;
  }
  carrySave::WorkCells work;
  carrySave::startWork(work);
  for (double factor = 19; factor <= n; factor += 1) {
    checkInterrupt();
    if (!carrySave::runPass(work, sweep, factor, checkInterrupt)) return EngineResult::outOfCells;
  }
  copyOut(work, groups);
  return EngineResult::complete;
}

template <typename InterruptCheck>
[[nodiscard]] EngineResult computeFactorialWith(EnginePath path, GroupArray& groups, double n,
                                                InterruptCheck&& checkInterrupt) {
  return computeFactorialOn(sweepFor(path), groups, n, checkInterrupt);
}

template <typename InterruptCheck>
[[nodiscard]] EngineResult computeFactorial(GroupArray& groups, double n,
                                            InterruptCheck&& checkInterrupt) {
  return computeFactorialWith(EnginePath::automatic, groups, n, checkInterrupt);
}

}  // namespace fattoriale
