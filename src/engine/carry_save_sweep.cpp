#include "engine/carry_save_sweep.h"

#include <array>
#include <cstddef>

namespace fattoriale::carrySave {

namespace {

// In double precision every sweep forms the same values: p in one
// multiplication, q as the whole part of p * r (below 2^16, so truncating and
// flooring agree), low as p - q * B and the new cell as low plus the carry,
// each exact whatever the instruction (fused or not). Where the compiler
// computes in a wider format (the x87's 80 bits of 32-bit x86), p * r may
// round to the other side of a whole number and q be one less: other cells,
// the same value (carry_save_sweep.h, the bounds).
inline double quotient(double product) {
  return static_cast<double>(static_cast<std::int32_t>(product * reciprocal));
}

std::uint64_t digitCount(std::uint64_t value) {
  std::uint64_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The digits of the working copy once normalised, found without changing it.
std::uint64_t normalisedDigits(const WorkCells& work) {
  std::uint64_t carry = 0;
  std::uint64_t digits = 0;
  for (int j = 0; j <= work.top; ++j) {
    const std::uint64_t value = static_cast<std::uint64_t>(cellAt(work, j)) + carry;
    carry = value / workBase;
    if (value % workBase != 0) {
      digits = static_cast<std::uint64_t>(j) * workDigits + digitCount(value % workBase);
    }
  }
  if (carry != 0) {
    digits = static_cast<std::uint64_t>(work.top + 1) * workDigits + digitCount(carry);
  }
  return digits;
}

// The zeros of a chunk at the bottom lie below its other cells, so its
// highest cell (the last slot) is the last to become 0: tested first, it
// answers at once in nearly every pass, without the loop whose varying length
// the branch predictor cannot foresee.
bool chunkIsZero(const double* chunk) {
  if (chunk[chunkCells - 1] != 0) return false;
  for (int i = 0; i < chunkCells - 1; ++i) {
    if (chunk[i] != 0) return false;
  }
  return true;
}

}  // namespace

void startWork(WorkCells& work) {
  work.cells.fill(0);
  work.cells[static_cast<std::size_t>(slotOf(0))] = static_cast<double>(seedLow);
  work.cells[static_cast<std::size_t>(slotOf(1))] = static_cast<double>(seedHigh);
  work.top = 1;
  work.bottom = 0;
}

// Row by row, as the vector sweeps go, in loops over the eight lanes that the
// compiler can vectorise: each row adds the q of the row below, kept lane by
// lane; row 0, split first and stored last, takes the last row's q one lane
// up.
double sweepPortable(double* cells, int first, int end, double factor, double carry) {
  for (double* chunk = cells + first; chunk != cells + end; chunk += chunkCells) {
    std::array<double, chunkLanes> restFirst;
    std::array<double, chunkLanes> below;
    for (std::size_t lane = 0; lane < chunkLanes; ++lane) {
      const double product = chunk[lane] * factor;
      const double q = quotient(product);
      restFirst[lane] = product - q * workBaseAsDouble;
      below[lane] = q;
    }
    for (double* row = chunk + chunkLanes; row != chunk + chunkCells; row += chunkLanes) {
      for (std::size_t lane = 0; lane < chunkLanes; ++lane) {
        const double product = row[lane] * factor;
        const double q = quotient(product);
        row[lane] = product - q * workBaseAsDouble + below[lane];
        below[lane] = q;
      }
    }
    chunk[0] = restFirst[0] + carry;
    for (std::size_t lane = 1; lane < chunkLanes; ++lane) {
      chunk[lane] = restFirst[lane] + below[lane - 1];
    }
    carry = below[chunkLanes - 1];
  }
  return carry;
}

#if !defined(__x86_64__) && !defined(__i386__)

// A CPU family with neither instruction set: the names run the portable sweep.
double sweepAvx2(double* cells, int first, int end, double factor, double carry) {
  return sweepPortable(cells, first, end, factor, carry);
}

double sweepAvx512(double* cells, int first, int end, double factor, double carry) {
  return sweepPortable(cells, first, end, factor, carry);
}

#endif

bool closePass(WorkCells& work) {
  // Without a branch: the top moves up one pass in three or so, too irregularly
  // to be foreseen.
  work.top += static_cast<int>(cellAt(work, work.top + 1) != 0);
  while (work.bottom + chunkCells <= work.top && chunkIsZero(work.cells.data() + work.bottom)) {
    work.bottom += chunkCells;
  }
  if (work.top <= lastSureTop) return true;
  return normalisedDigits(work) <= resultDigitLimit;
}

}  // namespace fattoriale::carrySave
