// The sweeps of a test program that is the real program in all else: linked
// with the program's main, in place of engine/program_sweeps.cpp (which holds
// nothing else), so that the end-to-end tests show what a result that fails
// its check looks like. The program itself has no way to corrupt a result.

#include <cstdlib>
#include <string_view>

#include "engine/checked_factorial.h"

namespace fattoriale {
namespace {

// The portable sweep, with one cell one too large after the pass with the
// factor 1000: every N! from 1000 on comes out wrong, every one below right.
double faultySweep(double* cells, int first, int end, double factor, double carry) {
  const double carryOut = carrySave::sweepPortable(cells, first, end, factor, carry);
  constexpr int struckCell = 100;
  if (factor == 1000 && first <= struckCell && struckCell < end) {
    cells[carrySave::slotOf(struckCell)] += 1;
  }
  return carryOut;
}

}  // namespace

// The second sweep is the portable one, or the faulty one again with
// FATTORIALE_TEST_SECOND_SWEEP=faulty.
CheckedSweeps programSweeps() {
  const char* const second = std::getenv("FATTORIALE_TEST_SECOND_SWEEP");
  if (second != nullptr && std::string_view(second) == "faulty") {
    return {&faultySweep, &faultySweep, "faulty", "faulty"};
  }
  return {&faultySweep, &carrySave::sweepPortable, "faulty", "portable"};
}

}  // namespace fattoriale
