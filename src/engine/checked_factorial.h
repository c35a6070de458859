#pragma once

#include <string_view>

#include "engine/carry_save_sweep.h"
#include "engine/grouped_factorial.h"
#include "engine/result_check.h"

namespace fattoriale {

// The sweeps of a checked computation: the first, and the one that computes
// again a result that failed its check.
struct CheckedSweeps {
  carrySave::SweepBlock first;
  carrySave::SweepBlock again;
  // As FATTORIALE_SWEEP names them, for a message.
  std::string_view firstName;
  std::string_view againName;
};

// The program's: the automatic choice first, then the portable sweep, which
// needs nothing of the CPU. Alone in its file, so that a test program can
// link a faulty pair in its place; nothing in the program can.
CheckedSweeps programSweeps();

enum class CheckedResult {
  exact,           // held at the first check
  exactWhenAgain,  // failed it, and the second sweep's result held
  failed,          // the second sweep's result failed too
  outOfCells,      // past index 7200: nothing computed, the array as it was
};

// The factorial of the whole part of n (0 <= n) into groups, checked
// (result_check.h) before anything may read it; when it fails, computed again
// on the second sweep and checked again. After failed the array holds a
// result that no one may show.
template <typename InterruptCheck>
[[nodiscard]] CheckedResult computeCheckedFactorialWith(const CheckedSweeps& sweeps,
                                                        GroupArray& groups, double n,
                                                        InterruptCheck&& checkInterrupt) {
  if (computeFactorialOn(sweeps.first, groups, n, checkInterrupt) == EngineResult::outOfCells) {
    return CheckedResult::outOfCells;
  }
  const int whole = static_cast<int>(n);
  if (holdsFactorial(groups, whole)) return CheckedResult::exact;
  if (computeFactorialOn(sweeps.again, groups, n, checkInterrupt) == EngineResult::outOfCells) {
    return CheckedResult::failed;
  }
  return holdsFactorial(groups, whole) ? CheckedResult::exactWhenAgain : CheckedResult::failed;
}

template <typename InterruptCheck>
[[nodiscard]] CheckedResult computeCheckedFactorial(GroupArray& groups, double n,
                                                    InterruptCheck&& checkInterrupt) {
  return computeCheckedFactorialWith(programSweeps(), groups, n, checkInterrupt);
}

}  // namespace fattoriale
