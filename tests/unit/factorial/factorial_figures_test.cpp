#include "factorial/factorial_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/factorial_limits.h"
#include "factorial/listing_harness.h"

namespace fattoriale {
namespace {

using harness::ListingHarness;

// The factorial of the whole part of n in groups, as the engine leaves it.
std::unique_ptr<GroupArray> factorialGroups(double n) {
  auto groups = std::make_unique<GroupArray>();
  if (computeFactorial(*groups, n, [] {}) != EngineResult::complete) std::abort();
  return groups;
}

TEST(FactorialFigures, CountsDigitsAndTrailingZeros) {
  struct Case {
    double n;
    double digits;
    double zeros;
  } const cases[] = {
      {0, 1, 0},
      {18.5, 16, 3},
      {19, 18, 3},
      {20, 19, 4},
      {20.5, 19, 4},
      {24, 24, 4},
      {25, 26, 6},  // the quotient 5 does not stop the zero loop
      {100, 158, 24},
      {124, 208, 28},
      {125, 210, 31},
      {1000, 2568, 249},
      {11671, 42402, 2914},  // the log sum comes closest to a whole number here
      {13500, 49899, 3373},
  };
  ListingHarness h;
  for (const Case& c : cases) {
    EXPECT_EQ(countDigits(*factorialGroups(c.n)), c.digits) << c.n;
    EXPECT_EQ(countTrailingZeros(c.n, h.listing), c.zeros) << c.n;
  }
}

// The top cell gives the digits beyond its groups of seven, from one digit to
// the nine of the seed's high cell.
TEST(FactorialFigures, CountsTheDigitsOfTheTopCell) {
  struct Case {
    double top;
    double topCell;
    double digits;
  } const cases[] = {
      {0, 1, 1},        {0, 9, 1},         {0, 10, 2},         {2, 999999, 20},  {2, 1000000, 21},
      {2, 9999999, 21}, {1, 99999999, 15}, {1, 640237370, 16}, {7128, 1, 49897},
  };
  for (const Case& c : cases) {
    auto groups = std::make_unique<GroupArray>();
    groups->top = c.top;
    groups->cells[static_cast<std::size_t>(c.top)] = c.topCell;
    EXPECT_EQ(countDigits(*groups), c.digits) << c.top << " " << c.topCell;
  }
}

// The digit count has long been floor(sum of log10(i) for i up to n) + 1, a
// sum whose rounding could miss the count where it nears a whole number.
// For every n up to the largest it lands on the exact count, computed here
// from the factorial itself in base 10^9; so the count read off the groups
// shows the same figure.
TEST(FactorialFigures, TheLogSumGivesTheExactCountForEveryN) {
  constexpr std::uint64_t base = 1'000'000'000;
  std::vector<std::uint64_t> limbs{1};
  double logSum = 0;
  for (int n = 1; n <= static_cast<int>(largestN); ++n) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * static_cast<std::uint64_t>(n) + carry;
      limb = product % base;
      carry = product / base;
    }
    for (; carry != 0; carry /= base) limbs.push_back(carry % base);
    double topDigits = 0;
    for (std::uint64_t top = limbs.back(); top != 0; top /= 10) topDigits += 1;
    const double exact = 9 * static_cast<double>(limbs.size() - 1) + topDigits;
    const double i = n;
    logSum += std::log(i) / std::log(10.0);
    ASSERT_EQ(std::floor(logSum) + 1, exact) << n;
  }
}

TEST(FactorialFigures, PrintsABlankLineAndTwoFigureLines) {
  struct Case {
    double n;
    std::string_view nText;
    std::string_view expected;
  } const cases[] = {
      {19, " 19",
       "\r\nnumero di cifre di 19!: 18 \r\n"
       " numero di cifre 0 finali che compongono 19!: 3 \r\n"},
      // A fractional n keeps its own label; the counts are those of 18!.
      {18.5, " 18.5",
       "\r\nnumero di cifre di 18.5!: 16 \r\n"
       " numero di cifre 0 finali che compongono 18.5!: 3 \r\n"},
      {13500, " 13500",
       "\r\nnumero di cifre di 13500!: 49899 \r\n"
       " numero di cifre 0 finali che compongono 13500!: 3373 \r\n"},
  };
  for (const Case& c : cases) {
    ListingHarness h(false, false);
    printFigures(*factorialGroups(c.n), c.n, c.nText, h.console, h.listing);
    EXPECT_EQ(h.device.output, c.expected) << c.n;
  }
}

TEST(FactorialFigures, EachPassPrintsItsOwnZeroCount) {
  ListingHarness h(false, false);
  printFigures(*factorialGroups(125), 125, " 125", h.console, h.listing);
  h.device.output.clear();
  printFigures(*factorialGroups(25), 25, " 25", h.console, h.listing);
  EXPECT_EQ(h.device.output,
            "\r\nnumero di cifre di 25!: 26 \r\n"
            " numero di cifre 0 finali che compongono 25!: 6 \r\n");
}

TEST(FactorialFigures, ABreakRequestEndsTheRunBeforeAnyLine) {
  ListingHarness h(false, false);
  h.console.printText("      FINE ", LineEnd::end);
  h.requests.keyboard.breakRequest = true;
  EXPECT_EQ(
      h.exitStatusOf([&] { printFigures(*factorialGroups(19), 19, " 19", h.console, h.listing); }),
      breakExitStatus);
  EXPECT_EQ(h.device.output, "      FINE \r\n*Break*");
}

}  // namespace
}  // namespace fattoriale
