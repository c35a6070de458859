#include "factorial/grouped_factorial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "console/supervisor.h"

namespace fattoriale {

namespace {

constexpr double seedLimit = 18;
constexpr double firstFactor = 19;
constexpr int lastIndex = GroupArray::capacity - 1;

// Sweeps for consecutive factors run together, each one cell behind the one
// before, so that several carry chains overlap instead of waiting on each
// other. Every sweep still reads each cell only after the previous sweep has
// written it, so the cells come out exactly as one sweep after another.
constexpr int sweepsInFlight = 6;

// The working copy holds the cells as exact integers. The seed's high cell
// (640,237,370) is the largest value a cell ever holds; it fits in 32 bits.
// The padding takes the carries a batch of sweeps can add past the last
// index before the bound is checked.
using WorkCells = std::array<std::uint32_t, GroupArray::capacity + sweepsInFlight>;

constexpr std::uint64_t base = 10'000'000;
static_assert(GroupArray::groupBase == base);

// floor(t / 10^7) without a division: 10^7 is 2^7 * 78,125, so drop seven
// bits and multiply by ceil(2^48 / 78,125). The reciprocal exceeds 2^48 /
// 78,125 by 8,094 / 78,125, so the quotient is exact while the shifted t
// times 8,094 stays below 2^48; the product must also fit in 64 bits. Both
// hold for every t of a sweep: a cell below 10^7 times a factor below 2^15
// plus a carry not above the factor, or the seed's high cell times 19.
constexpr int lowShift = 7;
constexpr int highShift = 48;
constexpr std::uint64_t reciprocal = 3'602'879'702;
constexpr std::uint64_t reciprocalExcess = 8'094;
static_assert(reciprocal * (base >> lowShift) ==
              (std::uint64_t{1} << highShift) + reciprocalExcess);
constexpr std::uint64_t largestProduct = base * (std::uint64_t{1} << 15);
static_assert((largestProduct >> lowShift) <= UINT64_MAX / reciprocal);
static_assert((largestProduct >> lowShift) * reciprocalExcess < (std::uint64_t{1} << highShift));

inline std::uint64_t groupQuotient(std::uint64_t t) {
  return ((t >> lowShift) * reciprocal) >> highShift;
}

// One cell step of the method: t = cell * factor + carry, carry = t / base,
// cell = t - carry * base.
inline void multiplyCell(std::uint32_t& cell, std::uint64_t factor, std::uint64_t& carry) {
  const std::uint64_t t = cell * factor + carry;
  carry = groupQuotient(t);
  cell = static_cast<std::uint32_t>(t - carry * base);
}

// Combined step m: sweep s works on cell m - s. Only the first and last few
// steps, where some sweeps have not started or have finished, need the
// range test. The sweeps are spelled out at compile time so that every
// carry stays in a register.
template <bool edge, std::size_t... s>
inline void combinedStep(std::uint32_t* cells, int m, int last, std::uint64_t factor,
                         std::array<std::uint64_t, sizeof...(s)>& carry,
                         std::index_sequence<s...>) {
  const auto sweep = [&](std::size_t sweepIndex) {
    const int j = m - static_cast<int>(sweepIndex);
    if (edge && (j < 0 || j > last)) return;
    multiplyCell(cells[j], factor + sweepIndex, carry[sweepIndex]);
  };
  (sweep(s), ...);
}

// Multiplies cells 0..last by factor, factor + 1, ..., one sweep each. The
// cells above the top are 0, so a sweep that runs past its own top carries
// its last carry into the next cell and then leaves zeros as they are: the
// same cells and the same top as a sweep that stops at its top.
template <std::size_t sweeps>
void sweepTogether(std::uint32_t* cells, int last, std::uint64_t factor,
                   RunSupervisor& supervisor) {
  constexpr auto order = std::make_index_sequence<sweeps>();
  constexpr int trail = static_cast<int>(sweeps) - 1;
  std::array<std::uint64_t, sweeps> carry{};
  int m = 0;
  for (; m < trail; ++m) {
    supervisor.checkInterrupt();
    combinedStep<true>(cells, m, last, factor, carry, order);
  }
  for (; m <= last; ++m) {
    supervisor.checkInterrupt();
    combinedStep<false>(cells, m, last, factor, carry, order);
  }
  for (; m <= last + trail; ++m) {
    supervisor.checkInterrupt();
    combinedStep<true>(cells, m, last, factor, carry, order);
  }
}

using Batch = void (*)(std::uint32_t*, int, std::uint64_t, RunSupervisor&);

template <std::size_t... count>
constexpr std::array<Batch, sizeof...(count)> batchesUpTo(std::index_sequence<count...>) {
  return {&sweepTogether<count + 1>...};
}

// batches[k - 1] runs k sweeps together.
constexpr auto batches = batchesUpTo(std::make_index_sequence<sweepsInFlight>());

}  // namespace

void computeFactorial(GroupArray& groups, double n, RunSupervisor& supervisor) {
  // 18! in one double: every partial product is below 2^53, so exact.
  double seed = 1;
  for (double k = 1; k <= seedLimit; k += 1) seed *= k;
  groups.cells[1] = std::floor(seed / GroupArray::groupBase);
  groups.cells[0] = seed - groups.cells[1] * GroupArray::groupBase;
  groups.top = 1;

  WorkCells work;
  work[0] = static_cast<std::uint32_t>(groups.cells[0]);
  work[1] = static_cast<std::uint32_t>(groups.cells[1]);
  std::fill(work.begin() + 2, work.end(), 0U);

  int top = 1;
  double factor = firstFactor;
  const double lastFactor = n;
  while (factor <= lastFactor) {
    supervisor.checkInterrupt();
    int sweeps = 1;
    while (sweeps < sweepsInFlight && factor + sweeps <= lastFactor) ++sweeps;
    // Each sweep adds at most one cell, so top + sweeps bounds the new top.
    const int last = top + sweeps;
    batches[static_cast<std::size_t>(sweeps - 1)](work.data(), last,
                                                  static_cast<std::uint64_t>(factor), supervisor);
    top = last;
    while (work[static_cast<std::size_t>(top)] == 0) --top;
    if (top > lastIndex) supervisor.reportFailure(error::subscriptOutOfRange, Step::engine);
    factor += sweeps;
  }

  for (int j = 0; j <= top; ++j) groups.cells[static_cast<std::size_t>(j)] = work[j];
  groups.top = top;
}

}  // namespace fattoriale
