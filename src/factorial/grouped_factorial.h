#pragma once

#include <array>

namespace fattoriale {

class RunSupervisor;

// N! in base 10,000,000: cell j holds the group of weight 10^(7j).
struct GroupArray {
  static constexpr int capacity = 7201;  // indices 0 to 7200
  static constexpr double groupBase = 10'000'000;
  static constexpr int groupWidth = 7;
  std::array<double, capacity> cells{};
  double top = 0;  // index of the most significant cell in use
};

// Fills groups with the factorial of the whole part of n (18 < n). Checks
// for interruption before every pass and every cell step; a result that
// would need a cell past index 7200 is reported as "Subscript out of range".
void computeFactorial(GroupArray& groups, double n, RunSupervisor& supervisor);

}  // namespace fattoriale
