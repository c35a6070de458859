#include "engine/carry_save_sweep.h"

#include <algorithm>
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

// Whether the short chunk at the bottom has its lowest count cells all 0.
// Zeros gather at the bottom, below the other cells, so the highest of them
// is the last to become 0: tested first, it answers at once in nearly every
// pass, without a loop whose varying length the branch predictor cannot
// foresee.
bool lowestAreZero(const WorkCells& work, int count) {
  const int rows = rowsFrom(work.bottom);
  const int highest = work.bottom + count - 1;
  if (work.cells[static_cast<std::size_t>(slotInChunk(work.bottom, rows, highest))] != 0) {
    return false;
  }
  for (int j = work.bottom; j < highest; ++j) {
    if (work.cells[static_cast<std::size_t>(slotInChunk(work.bottom, rows, j))] != 0) return false;
  }
  return true;
}

// A short chunk of R rows at the top, cell Ri + k in lane i of row k, as
// one of 2R rows, where that cell lies in lane i / 2 of row R(i % 2) + k:
// row k's even lanes stay in row k, its odd ones go to row R + k, above the
// short chunk, where all is 0, and the upper four lanes become 0. Row by
// row, each read whole before it is written.
void doubleTop(double* chunk, int rows) {
  constexpr int half = chunkLanes / 2;
  for (int row = 0; row < rows; ++row) {
    double* const low = chunk + row * chunkLanes;
    double* const high = low + rows * chunkLanes;
    std::array<double, chunkLanes> cells;
    std::copy_n(low, chunkLanes, cells.begin());
    for (int lane = 0; lane < half; ++lane) {
      low[lane] = cells[static_cast<std::size_t>(2 * lane)];
      high[lane] = cells[static_cast<std::size_t>(2 * lane + 1)];
      low[half + lane] = 0;
    }
  }
}

// A short chunk of R rows at the bottom whose lower four lanes are 0, as one
// of R / 2 rows in the upper half of its slots: lane i of row k (i >= 4)
// holds cell R(i - 4) + k of what is left, which lies in lane
// 2(i - 4) + k / (R / 2) of row k % (R / 2). New row k takes the upper lanes
// of rows k and R / 2 + k, interleaved, in the place of the second, which it
// has read; the first becomes 0.
void halveBottom(double* shortChunk, int rows) {
  constexpr int half = chunkLanes / 2;
  const int newRows = rows / 2;
  for (int row = 0; row < newRows; ++row) {
    double* const lower = shortChunk + row * chunkLanes;
    double* const upper = lower + newRows * chunkLanes;
    std::array<double, chunkLanes> cells;
    for (int lane = 0; lane < half; ++lane) {
      cells[static_cast<std::size_t>(2 * lane)] = lower[half + lane];
      cells[static_cast<std::size_t>(2 * lane + 1)] = upper[half + lane];
    }
    std::fill_n(lower, chunkLanes, 0.0);
    std::copy_n(cells.begin(), chunkLanes, upper);
  }
}

// The top has reached the end: the next pass needs the cell above it. A
// whole chunk is followed by a new short chunk of one row, all 0; a short
// chunk doubles.
void growTop(WorkCells& work) {
  const int rows = rowsUpTo(work.end);
  if (rows == chunkRows) {
    work.end += chunkLanes;
    return;
  }
  const int chunk = chunkOf(work.end);
  doubleTop(work.cells.data() + chunk, rows);
  work.end += rows * chunkLanes;
}

// Halves the short chunk at the bottom while its lower half is 0, and passes
// a chunk whose cells have all become 0; never the chunk of the top, which
// may be short at its own end.
void raiseBottom(WorkCells& work) {
  for (;;) {
    const int chunk = chunkOf(work.bottom);
    if (chunk + chunkCells >= work.end) return;
    const int rows = rowsFrom(work.bottom);
    const int zeros = rows == 1 ? chunkLanes : rows * chunkLanes / 2;
    if (!lowestAreZero(work, zeros)) return;
    if (rows == 1) {
      work.bottom = chunk + chunkCells;
      continue;
    }
    halveBottom(work.cells.data() + work.bottom, rows);
    work.bottom += zeros;
  }
}

}  // namespace

void startWork(WorkCells& work) {
  work.cells.fill(0);
  work.top = 1;
  work.bottom = 0;
  work.end = chunkLanes;
  work.cells[static_cast<std::size_t>(slotIn(0, work.end, 0))] = static_cast<double>(seedLow);
  work.cells[static_cast<std::size_t>(slotIn(0, work.end, 1))] = static_cast<double>(seedHigh);
}

void readCells(const WorkCells& work, std::span<double, workCapacity> inOrder) {
  std::fill_n(inOrder.begin(), work.bottom, 0.0);
  forEachChunk(work.bottom, work.end, [&](int low, int rows) {
    for (int lane = 0; lane < chunkLanes; ++lane) {
      for (int row = 0; row < rows; ++row) {
        inOrder[static_cast<std::size_t>(low + lane * rows + row)] =
            work.cells[static_cast<std::size_t>(low + row * chunkLanes + lane)];
      }
    }
  });
}

// In loops over the cells as they lie, which the compiler vectorises
// whatever the rows: each cell of row 0 keeps the rest of its product; each
// cell above takes the q of the cell one row below, held in q, eight cells
// back; then row 0 takes the last row's, one lane up. The same values as the
// vector sweeps form. Returns the q of the chunk's highest cell.
double sweepChunk(double* chunk, int rows, double factor, double carry) {
  const std::size_t cells = static_cast<std::size_t>(rows * chunkLanes);
  std::array<double, chunkCells> q;
  for (std::size_t j = 0; j < chunkLanes; ++j) {
    const double product = chunk[j] * factor;
    q[j] = quotient(product);
    chunk[j] = product - q[j] * workBaseAsDouble;
  }
  for (std::size_t j = chunkLanes; j < cells; ++j) {
    const double product = chunk[j] * factor;
    q[j] = quotient(product);
    chunk[j] = product - q[j] * workBaseAsDouble + q[j - chunkLanes];
  }
  const double* const lastRow = q.data() + cells - chunkLanes;
  chunk[0] += carry;
  for (std::size_t lane = 1; lane < chunkLanes; ++lane) chunk[lane] += lastRow[lane - 1];
  return lastRow[chunkLanes - 1];
}

double sweepPortable(double* cells, int first, int end, double factor, double carry) {
  forEachChunk(first, end,
               [&](int low, int rows) { carry = sweepChunk(cells + low, rows, factor, carry); });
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
  const int lastChunk = chunkOf(work.end - 1);
  const int aboveTop = slotInChunk(lastChunk, rowsUpTo(work.end), work.top + 1);
  work.top += static_cast<int>(work.cells[static_cast<std::size_t>(aboveTop)] != 0);
  if (work.top > lastSureTop && normalisedDigits(work) > resultDigitLimit) return false;
  if (work.top + 2 > work.end) growTop(work);
  raiseBottom(work);
  return true;
}

}  // namespace fattoriale::carrySave
