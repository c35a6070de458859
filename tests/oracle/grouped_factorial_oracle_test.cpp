// The engine's digits against GMP's factorial, an implementation that shares
// nothing with it.

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../unit/test_support.h"
#include "factorial/grouped_factorial.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

// The decimal digits of the whole part of n, factorial, from GMP.
std::string oracleDigits(double n) {
  mpz_t value;
  mpz_init(value);
  mpz_fac_ui(value, static_cast<unsigned long>(std::floor(n)));
  std::vector<char> text(mpz_sizeinbase(value, 10) + 2);
  mpz_get_str(text.data(), 10, value);
  mpz_clear(value);
  return text.data();
}

// The array read as a number: the top cell as it is, every cell below it
// with zeros in front up to seven digits. Checks every cell on the way.
std::string engineDigits(const GroupArray& groups, std::string& fault) {
  std::string digits;
  char text[32];
  for (int j = static_cast<int>(groups.top); j >= 0; --j) {
    const double cell = groups.cells[j];
    if (cell != std::floor(cell) || cell < 0 || cell > 9'999'999 || (j == groups.top && cell < 1)) {
      fault = "cell " + std::to_string(j) + " holds " + std::to_string(cell);
    }
    std::snprintf(text, sizeof text, j == groups.top ? "%.0f" : "%07.0f", cell);
    digits += text;
  }
  return digits;
}

void expectExact(GroupArray& groups, double n, RunSupervisor& supervisor) {
  computeFactorial(groups, n, supervisor);
  std::string fault;
  const std::string digits = engineDigits(groups, fault);
  const std::string expected = oracleDigits(n);
  EXPECT_EQ(fault, "") << "n = " << n;
  EXPECT_EQ(groups.top, std::ceil(expected.size() / 7.0) - 1) << "n = " << n;
  if (digits != expected) {
    std::size_t at = 0;
    while (at < digits.size() && at < expected.size() && digits[at] == expected[at]) ++at;
    ADD_FAILURE() << "n = " << n << ": first difference at digit " << at << " of "
                  << expected.size() << " (engine has " << digits.size() << " digits)";
  }
}

TEST(ComputeFactorialOracle, EveryNFrom19To1200) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  for (double n = 19; n <= 1200; n += 1) expectExact(*groups, n, h.supervisor);
}

TEST(ComputeFactorialOracle, ASpreadOfLargerN) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  // An odd stride lands on every residue of the batching of factors; the
  // named values are the thresholds of the dialogue and the largest N.
  for (double n = 1201; n < 13500; n += 617) expectExact(*groups, n, h.supervisor);
  for (double n :
       {1139.0, 1140.0, 2000.0, 2001.0, 7777.0, 11671.0, 13497.0, 13498.0, 13499.0, 13500.0}) {
    expectExact(*groups, n, h.supervisor);
  }
}

TEST(ComputeFactorialOracle, FractionalNStopsAtItsWholePart) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  for (double n : {19.5, 20.5, 21.25, 22.75, 1000.5, 4321.999}) {
    expectExact(*groups, n, h.supervisor);
  }
}

TEST(ComputeFactorialOracle, ASmallResultAfterTheLargestOne) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  expectExact(*groups, 13500, h.supervisor);
  for (double n : {19.0, 20.0, 21.0, 22.0, 23.0, 100.0}) expectExact(*groups, n, h.supervisor);
}

}  // namespace
}  // namespace fattoriale
