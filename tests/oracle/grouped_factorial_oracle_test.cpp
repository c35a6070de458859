// The engine's digits against GMP's factorial, an implementation that shares
// nothing with it: every N from 19 to 13500 on every sweep the CPU has, and
// the whole engine for fractional N and a spread of whole ones. A sweep the
// CPU lacks is skipped, naming what it needs.

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/grouped_factorial.h"

namespace fattoriale {

// Test names and failures name the sweep (found by argument-dependent lookup).
void PrintTo(EnginePath path, std::ostream* out) {
  *out << pathName(path);
}

namespace {

constexpr auto noCheck = [] {};

// An integer of GMP's that frees itself.
struct Integer {
  Integer() { mpz_init(value); }
  ~Integer() { mpz_clear(value); }
  Integer(const Integer&) = delete;
  Integer& operator=(const Integer&) = delete;
  mpz_t value;
};

// The array read as decimal text: the top cell as it is, every cell below
// it with zeros in front up to seven digits. Names the first malformed cell.
std::string arrayDigits(const GroupArray& groups, std::string& fault) {
  const int top = static_cast<int>(groups.top);
  std::string digits;
  digits.reserve(static_cast<std::size_t>(top + 1) * 7);
  for (int j = top; j >= 0; --j) {
    const double cell = groups.cells[static_cast<std::size_t>(j)];
    if (fault.empty() &&
        (cell != std::floor(cell) || cell < 0 || cell > 9'999'999 || (j == top && cell < 1))) {
      fault = "cell " + std::to_string(j) + " holds " + std::to_string(cell);
    }
    auto rest = static_cast<long>(cell);
    char text[7];
    for (int d = 6; d >= 0; --d, rest /= 10) text[d] = static_cast<char>('0' + rest % 10);
    int from = 0;
    if (j == top) {
      while (from < 6 && text[from] == '0') ++from;
    }
    digits.append(text + from, text + 7);
  }
  return digits;
}

// The array against the factorial, digit for digit and cell by cell.
void expectEqual(const GroupArray& groups, const Integer& factorial, double n) {
  std::string fault;
  const std::string digits = arrayDigits(groups, fault);
  EXPECT_EQ(fault, "") << "n = " << n;
  Integer read;
  ASSERT_EQ(mpz_set_str(read.value, digits.c_str(), 10), 0) << "n = " << n;
  if (mpz_cmp(read.value, factorial.value) != 0) {
    std::vector<char> text(mpz_sizeinbase(factorial.value, 10) + 2);
    mpz_get_str(text.data(), 10, factorial.value);
    const std::string expected = text.data();
    std::size_t at = 0;
    while (at < digits.size() && at < expected.size() && digits[at] == expected[at]) ++at;
    ADD_FAILURE() << "n = " << n << ": first difference at digit " << at << " of "
                  << expected.size() << " (the array has " << digits.size() << " digits)";
  }
}

// Every N of a range on one sweep: the passes run on from 19 as the engine
// runs them, and after each pass the groups they would give are checked
// against GMP's factorial, grown by one factor a step.
struct NRange {
  double first;
  double last;
};

void PrintTo(const NRange& range, std::ostream* out) {
  *out << range.first << " to " << range.last;
}

// A sweep the CPU cannot run is skipped, naming what it lacks.
void skipUnlessAvailable(EnginePath path) {
  if (!pathAvailable(path)) {
    GTEST_SKIP() << "this CPU has no " << pathNeeds(path) << ": the " << pathName(path)
                 << " sweep is not checked";
  }
}

using SweepAndRange = std::tuple<EnginePath, NRange>;

class EveryN : public ::testing::TestWithParam<SweepAndRange> {
 protected:
  void SetUp() override { skipUnlessAvailable(std::get<EnginePath>(GetParam())); }
};

TEST_P(EveryN, TheSweepGivesTheFactorialAfterEveryPass) {
  const auto [path, range] = GetParam();
  const carrySave::SweepBlock sweep = sweepFor(path);
  auto work = std::make_unique<carrySave::WorkCells>();
  auto groups = std::make_unique<GroupArray>();
  carrySave::startWork(*work);
  Integer factorial;
  mpz_fac_ui(factorial.value, static_cast<unsigned long>(range.first) - 1);

  for (double factor = 19; factor <= range.last; factor += 1) {
    ASSERT_TRUE(carrySave::runPass(*work, sweep, factor, noCheck)) << factor;
    if (factor < range.first) continue;
    mpz_mul_ui(factorial.value, factorial.value, static_cast<unsigned long>(factor));
    copyOut(*work, *groups);
    expectEqual(*groups, factorial, factor);
    if (HasFailure()) return;
  }
}

std::string sweepAndRangeName(const ::testing::TestParamInfo<SweepAndRange>& info) {
  const auto& [path, range] = info.param;
  return std::string(pathName(path)) + "From" + std::to_string(static_cast<int>(range.first)) +
         "To" + std::to_string(static_cast<int>(range.last));
}

// Ranges of about the same work, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(
    ComputeFactorialOracle, EveryN,
    ::testing::Combine(::testing::ValuesIn(everySweep),
                       ::testing::Values(NRange{19, 5000}, NRange{5001, 7500}, NRange{7501, 9300},
                                         NRange{9301, 10700}, NRange{10701, 11900},
                                         NRange{11901, 12750}, NRange{12751, 13500})),
    sweepAndRangeName);

void expectEngineExact(EnginePath path, GroupArray& groups, double n) {
  Integer factorial;
  mpz_fac_ui(factorial.value, static_cast<unsigned long>(std::floor(n)));
  ASSERT_EQ(computeFactorialWith(path, groups, n, noCheck), EngineResult::complete) << n;
  expectEqual(groups, factorial, n);
}

class WholeEngine : public ::testing::TestWithParam<EnginePath> {
 protected:
  void SetUp() override { skipUnlessAvailable(GetParam()); }
};

TEST_P(WholeEngine, FractionalNStopsAtItsWholePart) {
  auto groups = std::make_unique<GroupArray>();
  for (double n : {19.5, 20.5, 21.25, 22.75, 1000.5, 4321.999, 13499.5}) {
    expectEngineExact(GetParam(), *groups, n);
  }
}

TEST_P(WholeEngine, GivesTheFactorialForASpreadOfN) {
  auto groups = std::make_unique<GroupArray>();
  // The thresholds of the dialogue, the largest N, and sizes around whole
  // blocks of the sweep.
  for (double n : {19.0, 100.0, 1139.0, 1140.0, 2000.0, 2001.0, 2550.0, 5170.0, 7777.0, 9830.0,
                   13500.0, 13622.0, 20.0}) {
    expectEngineExact(GetParam(), *groups, n);
  }
}

// The copy into groups of cells at their bounds, laid by hand in a range
// with a short chunk at each end: the highest cell, 2B and around it, B and
// around it, 0 and 1, and pairs where a cell's rest plus the q of the cell
// below reaches B (2B + 5 under B - 1, the q of 2 taking it to B + 1), also
// where the 1 it hands on meets B - 1 again. The groups must give the value
// GMP forms from the same cells.
TEST(CopyOut, GivesTheValueOfCellsAtTheirBounds) {
  constexpr std::uint64_t base = carrySave::workBase;
  constexpr std::uint64_t pattern[] = {carrySave::cellLimit - 1,
                                       2 * base,
                                       2 * base - 1,
                                       base,
                                       base - 1,
                                       0,
                                       1,
                                       2 * base + 5,
                                       base - 1,
                                       2 * base + 5,
                                       base - 1,
                                       base - 1,
                                       base - 2};
  auto work = std::make_unique<carrySave::WorkCells>();
  carrySave::startWork(*work);
  work->cells.fill(0);
  work->bottom = carrySave::chunkCells + 8 * carrySave::chunkLanes;
  work->end = 4 * carrySave::chunkCells + 2 * carrySave::chunkLanes;
  work->top = work->end - 2;  // the cell above it stays 0
  // B and the cells in unsigned longs of 32 bits as well: B as 10^5 * 10^6,
  // a cell through a double, which holds it exactly.
  const auto timesBase = [](Integer& integer) {
    mpz_mul_ui(integer.value, integer.value, 100'000);
    mpz_mul_ui(integer.value, integer.value, 1'000'000);
  };
  Integer value;
  Integer cellValue;
  for (int j = work->top; j >= work->bottom; --j) {
    const auto cell =
        static_cast<double>(pattern[static_cast<std::size_t>(j) % std::size(pattern)]);
    work->cells[static_cast<std::size_t>(carrySave::slotIn(work->bottom, work->end, j))] = cell;
    timesBase(value);
    mpz_set_d(cellValue.value, cell);
    mpz_add(value.value, value.value, cellValue.value);
  }
  for (int j = 0; j < work->bottom; ++j) timesBase(value);
  auto groups = std::make_unique<GroupArray>();
  copyOut(*work, *groups);
  expectEqual(*groups, value, 0);
}

std::string sweepName(const ::testing::TestParamInfo<EnginePath>& sweep) {
  return std::string(pathName(sweep.param));
}

// The automatic choice among them, whichever it is on this CPU.
INSTANTIATE_TEST_SUITE_P(ComputeFactorialOracle, WholeEngine,
                         ::testing::Values(EnginePath::portable, EnginePath::avx2,
                                           EnginePath::avx512, EnginePath::automatic),
                         sweepName);

}  // namespace
}  // namespace fattoriale
