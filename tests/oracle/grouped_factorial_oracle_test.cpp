// The engine's digits against GMP's factorial, an implementation that shares
// nothing with it: every N from 19 to 13500 on both sweeps, and the whole
// engine for fractional N and a spread of whole ones.

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "factorial/grouped_factorial.h"

namespace fattoriale {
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

bool sameCells(const GroupArray& a, const GroupArray& b) {
  if (a.top != b.top) return false;
  for (int j = 0; j <= a.top; ++j) {
    if (a.cells[static_cast<std::size_t>(j)] != b.cells[static_cast<std::size_t>(j)]) return false;
  }
  return true;
}

// Every N of a range: the passes of both sweeps run on from 19 as the engine
// runs them, and after each pass the groups they would give are checked
// against GMP's factorial, grown by one factor a step.
struct NRange {
  double first;
  double last;
};

void PrintTo(const NRange& range, std::ostream* out) {
  *out << range.first << " to " << range.last;
}

class EveryN : public ::testing::TestWithParam<NRange> {};

TEST_P(EveryN, BothSweepsGiveTheFactorialAfterEveryPass) {
  const NRange range = GetParam();
  struct Sweep {
    carrySave::SweepBlock block;
    std::unique_ptr<carrySave::WorkCells> work = std::make_unique<carrySave::WorkCells>();
    std::unique_ptr<GroupArray> groups = std::make_unique<GroupArray>();
  };
  std::vector<Sweep> sweeps;
  sweeps.push_back({&carrySave::sweepPortable});
  if (carrySave::vectorSweepAvailable()) {
    sweeps.push_back({&carrySave::sweepVector});
  } else {
    std::cout << "This CPU has no AVX2 and FMA: the vector sweep is not checked.\n";
  }
  for (Sweep& sweep : sweeps) carrySave::startWork(*sweep.work);
  Integer factorial;
  mpz_fac_ui(factorial.value, static_cast<unsigned long>(range.first) - 1);

  for (double factor = 19; factor <= range.last; factor += 1) {
    for (Sweep& sweep : sweeps) {
      ASSERT_TRUE(carrySave::runPass(*sweep.work, sweep.block, factor, noCheck)) << factor;
    }
    if (factor < range.first) continue;
    mpz_mul_ui(factorial.value, factorial.value, static_cast<unsigned long>(factor));
    for (Sweep& sweep : sweeps) copyOut(*sweep.work, *sweep.groups);
    ASSERT_TRUE(sameCells(*sweeps.front().groups, *sweeps.back().groups))
        << "the sweeps differ at " << factor;
    expectEqual(*sweeps[0].groups, factorial, factor);
    if (HasFailure()) return;
  }
}

std::string rangeName(const ::testing::TestParamInfo<NRange>& range) {
  return "From" + std::to_string(static_cast<int>(range.param.first)) + "To" +
         std::to_string(static_cast<int>(range.param.last));
}

// Ranges of about the same work, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(ComputeFactorialOracle, EveryN,
                         ::testing::Values(NRange{19, 5000}, NRange{5001, 7500}, NRange{7501, 9300},
                                           NRange{9301, 10700}, NRange{10701, 11900},
                                           NRange{11901, 12750}, NRange{12751, 13500}),
                         rangeName);

void expectEngineExact(GroupArray& groups, double n) {
  Integer factorial;
  mpz_fac_ui(factorial.value, static_cast<unsigned long>(std::floor(n)));
  for (EnginePath path : {EnginePath::vector, EnginePath::portable, EnginePath::automatic}) {
    ASSERT_EQ(computeFactorialWith(path, groups, n, noCheck), EngineResult::complete) << n;
    expectEqual(groups, factorial, n);
  }
}

TEST(ComputeFactorialOracle, FractionalNStopsAtItsWholePart) {
  auto groups = std::make_unique<GroupArray>();
  for (double n : {19.5, 20.5, 21.25, 22.75, 1000.5, 4321.999, 13499.5}) {
    expectEngineExact(*groups, n);
  }
}

TEST(ComputeFactorialOracle, TheWholeEngineForASpreadOfN) {
  auto groups = std::make_unique<GroupArray>();
  // The thresholds of the dialogue, the largest N, and sizes around whole
  // blocks of the sweep.
  for (double n : {19.0, 100.0, 1139.0, 1140.0, 2000.0, 2001.0, 2550.0, 5170.0, 7777.0, 9830.0,
                   13500.0, 13622.0, 20.0}) {
    expectEngineExact(*groups, n);
  }
}

}  // namespace
}  // namespace fattoriale
