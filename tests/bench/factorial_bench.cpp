// The engine against the plain sweep it replaces, and the listing and the
// figures of the largest result written to a redirected stream.
//
// Read the ratios off the report: PlainSweep / ComputeFactorial is the
// engine's speed-up; ListingAndFigures / ComputeFactorial is what printing
// the result adds to computing it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../unit/test_support.h"
#include "factorial/factorial_figures.h"
#include "factorial/grouped_factorial.h"
#include "factorial/result_listing.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

constexpr double largestN = 13500;

// The method written the obvious way: one sweep per factor, a double
// division and floor for every carry.
void plainSweepFactorial(GroupArray& groups, double n, RunSupervisor& supervisor) {
  double seed = 1;
  for (double k = 1; k <= 18; k += 1) seed *= k;
  groups.cells[1] = std::floor(seed / 1e7);
  groups.cells[0] = seed - groups.cells[1] * 1e7;
  groups.top = 1;
  for (double factor = 19; factor <= n; factor += 1) {
    supervisor.checkInterrupt();
    double carry = 0;
    const int last = static_cast<int>(groups.top);
    for (int j = 0; j <= last; ++j) {
      supervisor.checkInterrupt();
      const double t = groups.cells[j] * factor + carry;
      carry = std::floor(t / 1e7);
      groups.cells[j] = t - carry * 1e7;
    }
    if (carry > 0) {
      groups.top += 1;
      groups.cells[static_cast<int>(groups.top)] = carry;
    }
  }
}

bool sameResult(const GroupArray& a, const GroupArray& b) {
  if (a.top != b.top) return false;
  for (int j = 0; j <= a.top; ++j) {
    if (a.cells[j] != b.cells[j]) return false;
  }
  return true;
}

// 45,295,217 cell steps for 13500.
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

// Cell steps per second, so that the two sweeps compare step for step.
void countCellSteps(benchmark::State& state) {
  state.counters["cellSteps"] = benchmark::Counter(
      cellSteps(largestN) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void ComputeFactorial(benchmark::State& state) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  for (auto _ : state) {
    computeFactorial(*groups, largestN, h.supervisor);
    benchmark::DoNotOptimize(groups->cells.data());
  }
  auto reference = std::make_unique<GroupArray>();
  plainSweepFactorial(*reference, largestN, h.supervisor);
  if (!sameResult(*groups, *reference)) state.SkipWithError("the two sweeps disagree");
  countCellSteps(state);
}
BENCHMARK(ComputeFactorial)->Unit(benchmark::kMillisecond);

void PlainSweep(benchmark::State& state) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  for (auto _ : state) {
    plainSweepFactorial(*groups, largestN, h.supervisor);
    benchmark::DoNotOptimize(groups->cells.data());
  }
  countCellSteps(state);
}
BENCHMARK(PlainSweep)->Unit(benchmark::kMillisecond);

void ListingAndFigures(benchmark::State& state) {
  ConsoleHarness h(false, false);
  auto groups = std::make_unique<GroupArray>();
  computeFactorial(*groups, largestN, h.supervisor);
  for (auto _ : state) {
    h.device.output.clear();
    listResult(*groups, " 13500", "", h.console, h.supervisor);
    printFigures(largestN, " 13500", h.console, h.supervisor);
    benchmark::DoNotOptimize(h.device.output.data());
  }
  state.counters["bytes"] = static_cast<double>(h.device.output.size());
}
BENCHMARK(ListingAndFigures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fattoriale
