// The engine for the largest N against what it replaced and against the
// limit: each of its sweeps, the previous engine kept here as the reference
// sweep, the method written the obvious way, and GMP's factorial turned into
// decimal text; the check of its result; then one pass at the largest size,
// block by block, and the listing and the figures written to a redirected
// stream.
//
// scripts/bench prints the ratios to the engine.

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/grouped_factorial.h"
#include "engine/result_check.h"
#include "factorial/factorial_figures.h"
#include "factorial/listing_harness.h"
#include "factorial/result_listing.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

constexpr double largestN = 13500;
constexpr auto noCheck = [] {};

// The method written the obvious way: one sweep per factor, a double
// division and floor for every carry.
template <typename InterruptCheck>
void plainSweepFactorial(GroupArray& groups, double n, InterruptCheck&& checkInterrupt) {
  double seed = 1;
  for (double k = 1; k <= 18; k += 1) seed *= k;
  groups.cells[1] = std::floor(seed / 1e7);
  groups.cells[0] = seed - groups.cells[1] * 1e7;
  groups.top = 1;
  for (double factor = 19; factor <= n; factor += 1) {
    checkInterrupt();
    double carry = 0;
    const int last = static_cast<int>(groups.top);
    for (int j = 0; j <= last; ++j) {
      checkInterrupt();
      const double t = groups.cells[static_cast<std::size_t>(j)] * factor + carry;
      carry = std::floor(t / 1e7);
      groups.cells[static_cast<std::size_t>(j)] = t - carry * 1e7;
    }
    if (carry > 0) {
      groups.top += 1;
      groups.cells[static_cast<std::size_t>(groups.top)] = carry;
    }
  }
}

// The reference sweep: the engine before the carry-save passes. Cells as
// 32-bit integers, the carry divided out with a reciprocal, and the sweeps
// of six consecutive factors overlapped, each one cell behind the one before.
namespace reference {

constexpr int sweepsInFlight = 6;
using WorkCells = std::array<std::uint32_t, GroupArray::capacity + sweepsInFlight>;
constexpr std::uint64_t base = 10'000'000;

// floor(t / 10^7) as floor((t >> 7) * ceil(2^48 / 78,125) / 2^48): exact for
// every t of a sweep (a cell below 10^7 times a factor below 2^15 plus a
// carry not above the factor, or the seed's high cell times 19).
constexpr int lowShift = 7;
constexpr int highShift = 48;
constexpr std::uint64_t reciprocal = 3'602'879'702;
constexpr std::uint64_t reciprocalExcess = 8'094;
static_assert(reciprocal * (base >> lowShift) ==
              (std::uint64_t{1} << highShift) + reciprocalExcess);
constexpr std::uint64_t largestProduct = base * (std::uint64_t{1} << 15);
static_assert((largestProduct >> lowShift) <= UINT64_MAX / reciprocal);
static_assert((largestProduct >> lowShift) * reciprocalExcess < (std::uint64_t{1} << highShift));

inline void multiplyCell(std::uint32_t& cell, std::uint64_t factor, std::uint64_t& carry) {
  const std::uint64_t t = cell * factor + carry;
  carry = ((t >> lowShift) * reciprocal) >> highShift;
  cell = static_cast<std::uint32_t>(t - carry * base);
}

// Combined step m: sweep s works on cell m - s.
template <bool edge, std::size_t... s>
inline void combinedStep(std::uint32_t* cells, int m, int last, std::uint64_t factor,
                         std::array<std::uint64_t, sizeof...(s)>& carry,
                         std::index_sequence<s...>) {
  const auto sweep = [&](std::size_t sweepIndex) {
    const int j = m - static_cast<int>(sweepIndex);
    if (edge && (j < 0 || j > last)) return;
    multiplyCell(cells[static_cast<std::size_t>(j)], factor + sweepIndex, carry[sweepIndex]);
  };
  (sweep(s), ...);
}

// Multiplies cells 0..last by factor, factor + 1, ..., one sweep each,
// checking for interruption before every combined step, as it did.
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
constexpr auto batches = batchesUpTo(std::make_index_sequence<sweepsInFlight>());

void computeFactorial(GroupArray& groups, double n, RunSupervisor& supervisor) {
  double seed = 1;
  for (double k = 1; k <= 18; k += 1) seed *= k;
  groups.cells[1] = std::floor(seed / GroupArray::groupBase);
  groups.cells[0] = seed - groups.cells[1] * GroupArray::groupBase;
  groups.top = 1;
  WorkCells work;
  work[0] = static_cast<std::uint32_t>(groups.cells[0]);
  work[1] = static_cast<std::uint32_t>(groups.cells[1]);
  std::fill(work.begin() + 2, work.end(), 0U);
  int top = 1;
  double factor = 19;
  while (factor <= n) {
    supervisor.checkInterrupt();
    int sweeps = 1;
    while (sweeps < sweepsInFlight && factor + sweeps <= n) ++sweeps;
    const int last = top + sweeps;
    batches[static_cast<std::size_t>(sweeps - 1)](work.data(), last,
                                                  static_cast<std::uint64_t>(factor), supervisor);
    top = last;
    while (work[static_cast<std::size_t>(top)] == 0) --top;
    factor += sweeps;
  }
  for (int j = 0; j <= top; ++j)
    groups.cells[static_cast<std::size_t>(j)] = work[static_cast<std::size_t>(j)];
  groups.top = top;
}

}  // namespace reference

bool sameResult(const GroupArray& a, const GroupArray& b) {
  if (a.top != b.top) return false;
  for (int j = 0; j <= a.top; ++j) {
    if (a.cells[static_cast<std::size_t>(j)] != b.cells[static_cast<std::size_t>(j)]) return false;
  }
  return true;
}

const GroupArray& plainResult() {
  static const auto groups = [] {
    auto result = std::make_unique<GroupArray>();
    plainSweepFactorial(*result, largestN, noCheck);
    return result;
  }();
  return *groups;
}

// 45,295,217 steps of a cell of seven digits for 13500, as the method counts
// them, whatever width the sweep works in.
double cellSteps(double n) {
  double steps = 0;
  double top = 1;
  double digitsLog = std::log10(6402373705728000.0);
  for (double factor = 19; factor <= n; factor += 1) {
    steps += top + 1;
    digitsLog += std::log10(factor);
    top = std::ceil((std::floor(digitsLog) + 1) / 7) - 1;
  }
  return steps;
}

void countCellSteps(benchmark::State& state) {
  state.counters["cellSteps"] = benchmark::Counter(
      cellSteps(largestN) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A sweep the CPU lacks is reported, naming what it needs, and not timed.
bool runsHere(benchmark::State& state, EnginePath path) {
  if (pathAvailable(path)) return true;
  state.SkipWithError(("this CPU has no " + std::string(pathNeeds(path))).c_str());
  return false;
}

void engineOnPath(benchmark::State& state, EnginePath path) {
  if (!runsHere(state, path)) return;
  auto groups = std::make_unique<GroupArray>();
  // What the dialogue passes: a test of the keyboard's request flags.
  ConsoleHarness h;
  const auto check = [&] { h.supervisor.checkInterrupt(); };
  for (auto _ : state) {
    if (computeFactorialWith(path, *groups, largestN, check) != EngineResult::complete) {
      state.SkipWithError("out of cells");
    }
    benchmark::DoNotOptimize(groups->cells.data());
  }
  if (!sameResult(*groups, plainResult()))
    state.SkipWithError("the engine and the plain sweep disagree");
  countCellSteps(state);
}

void ReferenceSweep(benchmark::State& state) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  for (auto _ : state) {
    reference::computeFactorial(*groups, largestN, h.supervisor);
    benchmark::DoNotOptimize(groups->cells.data());
  }
  if (!sameResult(*groups, plainResult())) state.SkipWithError("the reference sweep disagrees");
  countCellSteps(state);
}
BENCHMARK(ReferenceSweep)->Unit(benchmark::kMillisecond);

void PlainSweep(benchmark::State& state) {
  ConsoleHarness h;
  const auto check = [&] { h.supervisor.checkInterrupt(); };
  auto groups = std::make_unique<GroupArray>();
  for (auto _ : state) {
    plainSweepFactorial(*groups, largestN, check);
    benchmark::DoNotOptimize(groups->cells.data());
  }
  countCellSteps(state);
}
BENCHMARK(PlainSweep)->Unit(benchmark::kMillisecond);

// The limit: GMP's factorial, then its decimal text.
void GmpFactorialAndText(benchmark::State& state) {
  mpz_t value;
  mpz_init(value);
  std::vector<char> text(60'000);
  for (auto _ : state) {
    mpz_fac_ui(value, static_cast<unsigned long>(largestN));
    mpz_get_str(text.data(), 10, value);
    benchmark::DoNotOptimize(text.data());
  }
  mpz_clear(value);
}
BENCHMARK(GmpFactorialAndText)->Unit(benchmark::kMillisecond);

// The check every result passes before it is listed: its cost beside the
// engine is CheckResult / ComputeFactorial.
void CheckResult(benchmark::State& state) {
  auto groups = std::make_unique<GroupArray>();
  if (computeFactorial(*groups, largestN, noCheck) != EngineResult::complete) std::abort();
  for (auto _ : state) {
    if (!holdsFactorial(*groups, static_cast<int>(largestN))) state.SkipWithError("check failed");
  }
}
BENCHMARK(CheckResult)->Unit(benchmark::kMillisecond);

// A pass as long as the last one for 13500 (4536 cells), block by block as
// the engine sweeps it: the time between two interruption checks is this
// over the blocks. The pass multiplies by 1, so that it can run again and
// again on the same cells: a sweep's cost does not depend on the factor.
void LastPassOnPath(benchmark::State& state, EnginePath path) {
  if (!runsHere(state, path)) return;
  auto work = std::make_unique<carrySave::WorkCells>();
  carrySave::startWork(*work);
  const carrySave::SweepBlock sweep = sweepFor(path);
  for (double factor = 19; factor < largestN; factor += 1) {
    if (!carrySave::runPass(*work, sweep, factor, noCheck)) std::abort();
  }
  int checks = 0;
  const auto count = [&] { ++checks; };
  for (auto _ : state) {
    if (!carrySave::runPass(*work, sweep, 1, count)) std::abort();
    benchmark::DoNotOptimize(work->cells.data());
  }
  const double blocks = static_cast<double>(checks + state.iterations());
  state.counters["blocks"] = blocks / static_cast<double>(state.iterations());
  state.counters["perBlock"] =
      benchmark::Counter(blocks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The engine as the program runs it, then each sweep forced.
const bool sweepsRegistered = [] {
  for (EnginePath path :
       {EnginePath::automatic, EnginePath::portable, EnginePath::avx2, EnginePath::avx512}) {
    const std::string suffix =
        path == EnginePath::automatic ? "" : "/" + std::string(pathName(path));
    benchmark::RegisterBenchmark(("ComputeFactorial" + suffix).c_str(), engineOnPath, path)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("LastPass" + suffix).c_str(), LastPassOnPath, path)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

// The listing and the figures of 13500, to a redirected stream or, as on a
// terminal, onto the screen model: there the window scrolls once for each
// row of groups and the device only takes the rows that left.
void listingAndFigures(benchmark::State& state, bool onScreen) {
  harness::ListingHarness h(onScreen, false);
  auto groups = std::make_unique<GroupArray>();
  if (computeFactorial(*groups, largestN, noCheck) != EngineResult::complete) std::abort();
  for (auto _ : state) {
    h.device.output.clear();
    h.device.rowsHandedOver.clear();
    listResult(*groups, " 13500", "", h.console, h.listing);
    printFigures(*groups, largestN, " 13500", h.console, h.listing);
    benchmark::DoNotOptimize(h.device.output.data());
    benchmark::DoNotOptimize(h.screen.row(1).data());
  }
  state.counters["bytes"] = static_cast<double>(h.device.output.size());
  state.counters["rows"] = static_cast<double>(h.device.rowsHandedOver.size());
}
BENCHMARK_CAPTURE(listingAndFigures, redirected, false)
    ->Name("ListingAndFigures")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listingAndFigures, onScreen, true)
    ->Name("ListingAndFiguresOnScreen")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fattoriale
