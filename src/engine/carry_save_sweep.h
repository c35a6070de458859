#pragma once

// The engine's working copy and the sweep of one pass over it.
//
// A pass multiplies every cell by the factor. Instead of carrying from each
// cell into the next as it goes, a cell keeps the low part of its own
// product and takes the high part of the product of the cell below it, both
// formed from the values before the pass (a carry-save pass). No cell of a
// pass then waits for another, so a pass is one vector loop. The cells are
// not kept below the base: they may exceed it by a bounded amount, and one
// exact carry sweep at the end turns them into the digit groups.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fattoriale::carrySave {

// Eleven digits a cell: fewer cells than the groups of seven, and still
// every product exact (below).
inline constexpr std::uint64_t workBase = 100'000'000'000;
inline constexpr int workDigits = 11;

// The digits a result may have: what 7201 groups of seven hold.
inline constexpr int resultDigitLimit = 7201 * 7;

// A pass splits p = cell * factor as q * workBase + low with
// q = floor(p * reciprocal), the reciprocal being 1 / workBase rounded down:
// floor(2^89 / workBase) * 2^-89. Between 2^36 and 2^37 the base makes that
// numerator a 53-bit integer, so the reciprocal is an exact double, below
// 1 / workBase by less than 2^-89, that is by less than 2^-52 of it.
constexpr std::uint64_t powerOfTwoOver(int exponent, std::uint64_t divisor) {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 1;
  for (int bit = 0; bit < exponent; ++bit) {
    remainder *= 2;
    quotient *= 2;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient += 1;
    }
  }
  return quotient;
}
inline constexpr std::uint64_t twoTo52 = std::uint64_t{1} << 52;
inline constexpr std::uint64_t twoTo53 = std::uint64_t{1} << 53;
static_assert(workBase > std::uint64_t{1} << 36 && workBase < std::uint64_t{1} << 37);
inline constexpr std::uint64_t reciprocalNumerator = powerOfTwoOver(89, workBase);
static_assert(reciprocalNumerator >= twoTo52 && reciprocalNumerator < twoTo53);
inline constexpr double reciprocal =
    static_cast<double>(reciprocalNumerator) / 18'446'744'073'709'551'616.0 / 33'554'432.0;
inline constexpr double workBaseAsDouble = static_cast<double>(workBase);

// The digits of k! are at least 1 + the sum of floor(log10 i) for i <= k.
constexpr int factorialDigitsAtLeast(std::uint64_t k) {
  int digits = 1;
  for (std::uint64_t i = 2; i <= k; ++i) {
    for (std::uint64_t rest = i; rest >= 10; rest /= 10) ++digits;
  }
  return digits;
}

// The bounds. Write B for workBase, r for the reciprocal, M for
// largestFactor and C for cellLimit.
//
// Factors. The driver stops at the first factor whose product no longer
// fits; M! does not fit, so no pass multiplies by more than M.
//
// Cells. Before every pass every cell is below C. The seed's cells are. In
// a pass p = cell * factor <= (C - 1) * M < 2^53: an exact whole number.
// Its split is q = floor(fl(p * r)). Let k = floor(p / B). Above:
// p <= (k + 1) * B - 1, so p * r <= p / B <= k + 1 - 1/B; doubles below 2^16
// lie at most 2^-37 apart, so rounding adds at most 2^-38, less than 1/B
// as B < 2^37, and q <= k.
// Below: r > 1/B - 2^-89 > (1/B) * (1 - 2^-52) as 1/B > 2^-37, so
// p * r >= (p / B) * (1 - 2^-52) >= k - k * 2^-52 > k - 1, and k - 1
// is a double, so rounding keeps fl(p * r) >= k - 1 and q >= k - 1. So
// q is k or k - 1, and low = p - q * B (q * B <= p, both exact, so the
// difference is exact) lies in [0, 2B). The new cell is low plus the q of
// the cell below: at most 2B - 1 + carryLimit <= C - 1, again below C.
// The invariant thus holds by itself for every factor up to M: the passes
// never need a normalisation, only the copy into groups at the end does.
// Computed in a wider format than double, p * r rounds more finely still,
// so both bounds hold as well: q is again k or k - 1, if not always the
// same one.
//
// Top. If a pass leaves q = 0 for the top cell, its low part is the whole
// product, above 0: the top cell never falls to 0, it only gains one above.
inline constexpr std::uint64_t largestFactor = 1 << 14;
static_assert(factorialDigitsAtLeast(largestFactor) > resultDigitLimit);
inline constexpr std::uint64_t cellLimit = 2 * workBase + 4 * largestFactor;
inline constexpr std::uint64_t largestProduct = (cellLimit - 1) * largestFactor;
static_assert(largestProduct < twoTo53);
inline constexpr std::uint64_t carryLimit = largestProduct / workBase;
static_assert(carryLimit + 2 < std::uint64_t{1} << 16);  // p * r below 2^16, q fits in 32 bits
static_assert(2 * workBase - 1 + carryLimit <= cellLimit - 1);

// 18! = 64,023 * B + 73,705,728,000.
inline constexpr std::uint64_t seedHigh = 64'023;
inline constexpr std::uint64_t seedLow = 73'705'728'000;
static_assert(seedHigh < cellLimit && seedLow < cellLimit);

// Every cell below C < 3B makes the copy worth less than
// 3B * B^(top + 1) / (B - 1) < 4 * B^(top + 1): at most 11 * (top + 1) + 1
// digits. Up to lastSureTop the result fits without counting its digits.
static_assert(cellLimit < 3 * workBase);
inline constexpr int lastSureTop = (resultDigitLimit - 1) / workDigits - 1;

// The cells lie in chunks of 128, each 16 rows of 8 lanes: lane i of row k
// holds cell 16i + k of the chunk. The q of a cell is the carry of the cell
// above, which is the same lane of the next row, so a vector register of one
// row hands its carries to the next row's register as they are; only row 0
// takes the last row's, moved up one lane, with the top lane's going to the
// next chunk. Values and products are the same as in cell order, and a
// lane-wise sweep moves its carries across lanes once a chunk instead of once
// a register.
inline constexpr int chunkRows = 16;
inline constexpr int chunkLanes = 8;
inline constexpr int chunkCells = chunkRows * chunkLanes;

// Where cell j of the working copy lies in memory when its chunk is whole.
constexpr int slotOf(int cell) {
  const int inChunk = cell % chunkCells;
  return cell - inChunk + inChunk % chunkRows * chunkLanes + inChunk / chunkRows;
}
static_assert(slotOf(1) == chunkLanes && slotOf(chunkRows) == 1 &&
              slotOf(chunkCells) == chunkCells);

// The ends of a pass. Swept whole, the chunk of the top would take on average
// half a chunk of zeros above the top, and the chunk of the bottom half a
// chunk of the zeros below the lowest cell that is not 0: 6% of the rows for
// 13500. So the lowest and the highest chunk of a pass may be short: R rows
// (1, 2, 4 or 8) of 8 lanes, lane i of row k holding cell Ri + k of the short
// chunk. At the bottom of a pass it holds the highest 8R cells of its chunk,
// in the chunk's highest 8R slots; at the top, the lowest 8R cells, in the
// lowest slots. The chunk's other cells are 0, and no pass reads or writes
// them. Its carries go as in a whole chunk: to the same lane of the next row,
// and from the last row to row 0 one lane up.
//
// A pass's range, first to end - 1, thus tells the shape of its chunks: the
// first is short when first is not a whole number of chunks, the last when
// end is not. Both are never the same chunk.
// Masks and shifts, not the signed divisions of an int, for the tests that
// run after every pass.
static_assert(std::has_single_bit(static_cast<unsigned>(chunkCells)) &&
              std::has_single_bit(static_cast<unsigned>(chunkLanes)));
inline constexpr int inChunkMask = chunkCells - 1;
inline constexpr int laneShift = std::countr_zero(static_cast<unsigned>(chunkLanes));
constexpr int rowsFrom(int first) {
  return (chunkCells - (first & inChunkMask)) >> laneShift;
}
constexpr int rowsUpTo(int end) {
  return (end & inChunkMask) == 0 ? chunkRows : (end & inChunkMask) >> laneShift;
}
constexpr int chunkOf(int cell) {
  return cell & ~inChunkMask;
}

// Where cell j lies in memory in a chunk of the given rows whose cells
// start at low. Every count of rows is a power of two: again a mask and a
// shift.
constexpr int slotInChunk(int low, int rows, int cell) {
  const int inChunk = cell - low;
  return low + (inChunk & (rows - 1)) * chunkLanes +
         (inChunk >> std::countr_zero(static_cast<unsigned>(rows)));
}

// Where cell j (first <= j < end) lies in memory in the range first..end-1.
constexpr int slotIn(int first, int end, int cell) {
  const int chunk = chunkOf(cell);
  if (chunk == chunkOf(first) && chunk != first) return slotInChunk(first, rowsFrom(first), cell);
  if (chunk == chunkOf(end - 1)) return slotInChunk(chunk, rowsUpTo(end), cell);
  return slotOf(cell);
}
static_assert(slotIn(0, chunkCells, chunkRows) == 1 && slotIn(0, chunkLanes, 1) == 1 &&
              slotIn(0, 3 * chunkCells + 4 * chunkLanes, 3 * chunkCells + 4) ==
                  3 * chunkCells + 1 &&
              slotIn(chunkCells - 2 * chunkLanes, chunkCells, chunkCells - 2) ==
                  chunkCells - chunkLanes - 1);

// Calls visit(low, rows) for each chunk of the range first..end-1, from the
// lowest: its first cell and its rows. Inlined into each sweep, so that the
// rows of a whole chunk are known there.
template <typename Visit>
__attribute__((always_inline)) inline void forEachChunk(int first, int end, Visit&& visit) {
  const int wholeFirst = (first & inChunkMask) == 0 ? first : chunkOf(first) + chunkCells;
  const int wholeEnd = std::max(wholeFirst, chunkOf(end));
  if (first != wholeFirst) visit(first, rowsFrom(first));
  for (int chunk = wholeFirst; chunk != wholeEnd; chunk += chunkCells) visit(chunk, chunkRows);
  if (wholeEnd != end) visit(wholeEnd, rowsUpTo(end));
}

// A result that fits has a top cell of at least 1, so at most
// 11 * top + 1 digits: its top is at most lastFittingTop. The next pass
// writes up to one cell above it, in a chunk no longer than whole.
inline constexpr int lastFittingTop = (resultDigitLimit - 1) / workDigits;
constexpr int roundUpToChunk(int cells) {
  return (cells + chunkCells - 1) / chunkCells * chunkCells;
}
inline constexpr int workCapacity = roundUpToChunk(lastFittingTop + 2);

// Between two interruption checks a pass sweeps at most one block of 1024
// cells: measured 0.1 microseconds on the AVX-512 sweep, 0.2 on the AVX2 one
// and 0.9 on the portable one (the last pass for 13500, five blocks, in the
// benchmark, on a busy machine), so a break or pause request acts within
// about a microsecond.
inline constexpr int blockCells = 1024;
static_assert(blockCells % chunkCells == 0);

struct WorkCells {
  alignas(64) std::array<double, workCapacity> cells;  // in slots; every cell above top is 0
  int top;
  // The range of a pass, bottom to end - 1. A cell of 0 with zeros below it
  // stays 0 in every pass (its product and the carry into it are 0), so the
  // passes start at the short chunk at the bottom, which halves as its lower
  // half becomes 0: the trailing zeros of the result cost nothing. end is
  // above top + 1, the cell that takes the top's carry; the short chunk at
  // the top doubles when the top reaches it.
  int bottom;
  int end;
};

inline double cellAt(const WorkCells& work, int cell) {
  if (cell < work.bottom || cell >= work.end) return 0;
  return work.cells[static_cast<std::size_t>(slotIn(work.bottom, work.end, cell))];
}

// 18! in two cells, every other cell 0.
void startWork(WorkCells& work);

// Cells 0 to end - 1 in their order, from their slots.
void readCells(const WorkCells& work, std::span<double, workCapacity> inOrder);

// Multiplies cells first..end-1 of a pass's range by factor: whole chunks,
// the first and the last maybe short, at most one block. carry is the q of
// cell first - 1 (0 for the range's first cell). Returns the q of cell
// end - 1. The vector sweeps need a CPU with their instructions (AVX2 and
// FMA, or AVX-512F: see cpu_features.h). Where the CPU family has no such
// instructions they run the portable sweep.
using SweepBlock = double (*)(double* cells, int first, int end, double factor, double carry);
double sweepPortable(double* cells, int first, int end, double factor, double carry);
double sweepAvx2(double* cells, int first, int end, double factor, double carry);
double sweepAvx512(double* cells, int first, int end, double factor, double carry);

// After the sweep: moves the top up when the pass filled the cell above it,
// and with it the end; moves the bottom past the cells that have become 0;
// false when the result no longer fits in the group array.
[[nodiscard]] bool closePass(WorkCells& work);

// One pass with factor: the sweep block by block from the bottom, checking
// for interruption between blocks, then the new top.
template <typename InterruptCheck>
[[nodiscard]] bool runPass(WorkCells& work, SweepBlock sweep, double factor,
                           InterruptCheck& checkInterrupt) {
  const int end = work.end;
  int first = work.bottom;
  int blockEnd = std::min((first / blockCells + 1) * blockCells, end);
  double carry = sweep(work.cells.data(), first, blockEnd, factor, 0);
  for (first = blockEnd; first < end; first = blockEnd) {
    checkInterrupt();
    blockEnd = std::min(first + blockCells, end);
    carry = sweep(work.cells.data(), first, blockEnd, factor, carry);
  }
  return closePass(work);
}

}  // namespace fattoriale::carrySave
