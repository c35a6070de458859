/*
 * Exercises the check that decides whether an array of groups holds n!, then the computation that
 * repeats with a second sweep when that check fails. The first tests compare the check's figures
 * (residues modulo two primes, trailing zeros, digit count) with values worked out separately, and
 * corrupt good results to see each part refuse them. The later ones plug in a sweep that errs on
 * purpose, steered by two globals that have to be set before each computation. Results of the
 * portable sweep serve as the reference.
 */
#include "engine/result_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/checked_factorial.h"

namespace fattoriale {
namespace {

using resultCheck::mersennePrime;
using resultCheck::Residues;
using resultCheck::secondPrime;

constexpr auto noCheck = [] {};

std::unique_ptr<GroupArray> portableFactorial(double n) {
  // A failure is reported with EXPECT because an ASSERT returns without a value, which a function
  // returning a pointer cannot do.
  auto groups = std::make_unique<GroupArray>();
  EXPECT_EQ(computeFactorialWith(EnginePath::portable, *groups, n, noCheck),
            EngineResult::complete);
  return groups;
}

double& cell(GroupArray& groups, int j) {
  return groups.cells[static_cast<std::size_t>(j)];
}

// a * b modulo a prime below 2^62 by doubling and adding, a way of its own.
std::uint64_t slowMultiply(std::uint64_t a, std::uint64_t b, std::uint64_t prime) {
  std::uint64_t product = 0;
  // Both a and product stay below the prime, so with a prime below 2^62 no sum overflows 64 bits.
  // For 5 * 6 modulo 7, a runs 5, 3, 6 while b runs 6, 3, 1; product becomes 3, then (3 + 6) % 7 =
  // 2, which is 30 % 7.
  for (a %= prime; b != 0; b /= 2) {
    if (b % 2 == 1) product = (product + a) % prime;
    a = (a + a) % prime;
  }
  return product;
}

TEST(ResultCheck, HoldsForEveryNOnTheSweepTheCpuUses) {
  auto groups = std::make_unique<GroupArray>();
  // Up to 18 there is no pass to run, so the seed itself is what gets checked.
  for (int n = 0; n <= 18; ++n) {
    copySeed(*groups, n);
    ASSERT_TRUE(holdsFactorial(*groups, n)) << n;
  }
  // The passes run on as the engine runs them, each result copied out and
  // checked.
  const carrySave::SweepBlock sweep = sweepFor(EnginePath::automatic);
  auto work = std::make_unique<carrySave::WorkCells>();
  carrySave::startWork(*work);
  // One set of working cells is carried through the whole loop, so each n costs a single pass. The
  // factors must therefore come in order from 19 without a gap.
  for (int n = 19; n <= 13500; ++n) {
    ASSERT_TRUE(carrySave::runPass(*work, sweep, n, noCheck)) << n;
    copyOut(*work, *groups);
    ASSERT_TRUE(holdsFactorial(*groups, n)) << n << " on " << pathName(chosenPath());
  }
  // Only the whole part of n counts. The expected value is exact, not exactWhenAgain, so the first
  // sweep has to pass the check by itself.
  EXPECT_EQ(computeCheckedFactorial(*groups, 13500.5, noCheck), CheckedResult::exact);
}

TEST(ResultCheck, TheFactorialsResiduesAreTheProductsModuloEachPrime) {
  EXPECT_EQ(resultCheck::factorialResidues(0), (Residues{1, 1}));
  EXPECT_EQ(resultCheck::factorialResidues(1), (Residues{1, 1}));
  // 20! = 2,432,902,008,176,640,000 is the first factorial above 2^61.
  EXPECT_EQ(resultCheck::factorialResidues(20),
            (Residues{2'432'902'008'176'640'000 - mersennePrime,
                      2'432'902'008'176'640'000 - secondPrime}));
  for (const int n : {7, 8, 9, 15, 16, 17, 1000, 13500, 13622}) {
    Residues slow{1, 1};
    for (std::uint64_t k = 2; k <= static_cast<std::uint64_t>(n); ++k) {
      slow.mersenne = slowMultiply(slow.mersenne, k, mersennePrime);
      slow.second = slowMultiply(slow.second, k, secondPrime);
    }
    EXPECT_EQ(resultCheck::factorialResidues(n), slow) << n;
  }
}

TEST(ResultCheck, TheGroupsResiduesAreTheirValueModuloEachPrime) {
  // Sizes around the four runs of pairs the residues are formed in.
  for (const double n : {10.0, 12.0, 18.0, 19.0, 25.0, 31.0, 34.0, 100.0, 13500.0}) {
    const auto groups = portableFactorial(n);
    // Horner's rule from the top group down, which needs both residues to start at 0. For 19! the
    // groups 1216, 4510040, 8832000 build up to 121645100408832000 before reduction.
    Residues slow;
    for (int j = static_cast<int>(groups->top); j >= 0; --j) {
      const auto group = static_cast<std::uint64_t>(groups->cells[static_cast<std::size_t>(j)]);
      slow.mersenne =
          (slowMultiply(slow.mersenne, 10'000'000, mersennePrime) + group) % mersennePrime;
      slow.second = (slowMultiply(slow.second, 10'000'000, secondPrime) + group) % secondPrime;
    }
    EXPECT_EQ(resultCheck::groupResidues(*groups), slow) << n;
  }
}

TEST(ResultCheck, LegendresCountAndStirlingsBoundsGiveTheFigures) {
  // The count adds up n / 5, n / 25, n / 125 and so on, each rounded down: 13500 gives 2700 + 540
  // + 108 + 21 + 4 = 3373.
  const std::pair<int, int> zeros[] = {{0, 0},  {4, 0},    {5, 1},        {24, 4},
                                       {25, 6}, {125, 31}, {13499, 3370}, {13500, 3373}};
  for (const auto& [n, count] : zeros) {
    EXPECT_EQ(resultCheck::trailingZerosOfFactorial(n), count) << n;
  }
  const std::pair<int, int> digits[] = {
      {0, 1},   {1, 1},   {2, 1},   {3, 1},     {4, 2},       {5, 3},         {10, 7},
      {18, 16}, {19, 18}, {25, 26}, {100, 158}, {1000, 2568}, {13500, 49899}, {13622, 50404}};
  for (const auto& [n, count] : digits) {
    // Both ends of the range must equal the true count, so for these n the bounds leave no room
    // for a number one digit longer or shorter.
    const resultCheck::DigitRange range = resultCheck::factorialDigitRange(n);
    EXPECT_EQ(range.fewest, count) << n;
    EXPECT_EQ(range.most, count) << n;
  }
}

// The product of the two primes, 5316911983139663417828251946283171871, in
// groups from the lowest: worth 0 modulo both.
const std::vector<double> primesProduct = {3171871, 5194628, 4178282, 3139663, 1691198, 53};

// Each part of the check alone catches a fault that the others let through.
TEST(ResultCheck, EachPartCatchesWhatTheOthersMiss) {
  struct Corruption {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture; they reach primesProduct
    // because it is at namespace scope.
    void (*apply)(GroupArray&);
  };
  const Corruption corruptions[] = {
      {"a group of 10^7, the one above one less: the same value, malformed",
       [](GroupArray& g) {
         // One unit of cell 3001 is worth 10^7 in cell 3000. The borrow needs at least 1 there, or
         // the cell would turn negative and be a second fault.
         ASSERT_GE(cell(g, 3001), 1);
         cell(g, 3000) += 1e7;
         cell(g, 3001) -= 1;
       }},
      {"half a unit more in an even group: read rounded back, the same residues",
       [](GroupArray& g) {
         // Halves round to the even neighbour: 4.5 goes back to 4, but 3.5 would go to 4 and
         // change the residues.
         int j = 3000;
         while (std::fmod(cell(g, j), 2) != 0) ++j;
         cell(g, j) += 0.5;
       }},
      {"a group that is no number", [](GroupArray& g) { cell(g, 3000) = std::nan(""); }},
      {"one digit in the middle: only the residues change",
       [](GroupArray& g) { cell(g, 3000) = cell(g, 3000) < 9'999'999 ? cell(g, 3000) + 1 : 0; }},
      {"the primes' product added at the bottom: no trailing zeros",
       [](GroupArray& g) {
         // 13500! ends in 3373 zeros, so its lowest 481 groups are 0 and the product can be
         // written in without any carry. The lowest group then ends in 1.
         for (std::size_t j = 0; j < primesProduct.size(); ++j) {
           ASSERT_EQ(g.cells[j], 0);
           g.cells[j] = primesProduct[j];
         }
       }},
      {"the primes' product placed above the top: more digits",
       [](GroupArray& g) {
         // The top rises before each write, so the six groups land in cells 7129 to 7134. The
         // digits grow from 7128 * 7 + 3 = 49899 to 7134 * 7 + 2 = 49940.
         for (const double group : primesProduct) {
           g.top += 1;
           cell(g, static_cast<int>(g.top)) = group;
         }
       }},
  };
  for (const Corruption& corruption : corruptions) {
    auto groups = portableFactorial(13500);
    ASSERT_TRUE(holdsFactorial(*groups, 13500));
    corruption.apply(*groups);
    EXPECT_FALSE(holdsFactorial(*groups, 13500)) << corruption.what;
  }
  // The corruptions that keep the value keep it modulo both primes indeed (a
  // malformed group is read clamped: the residues see it too).
  for (std::size_t c : {1U, 4U, 5U}) {
    // The indices are positions in the table above: the half unit, the product at the bottom and
    // the product above the top. An entry inserted among them shifts these numbers.
    auto groups = portableFactorial(13500);
    corruptions[c].apply(*groups);
    EXPECT_EQ(resultCheck::groupResidues(*groups), resultCheck::factorialResidues(13500))
        << corruptions[c].what;
  }
}

TEST(ResultCheck, AResultForAnotherNFails) {
  const auto groups = portableFactorial(1000);
  // Even the nearest neighbour differs in size: 999! has 2565 digits and 246 trailing zeros,
  // against 2568 and 249 for 1000!.
  for (const int n : {999, 1001, 0, 13500}) EXPECT_FALSE(holdsFactorial(*groups, n)) << n;
  EXPECT_TRUE(holdsFactorial(*groups, 1000));
}

// A test double of the sweep: the portable sweep, with one fault in the pass
// with the factor strikeAt.
enum class Fault { oneCell, oneCarry, cellAboveTheTop, topCellLost };
// Globals, since a sweep is passed as a bare function pointer and has no other way to learn which
// fault to commit and when.
Fault fault;
double strikeAt;

// The highest cell of the block that is not 0, or -1.
int highestInUse(const double* cells, int first, int end) {
  // Cells are reached through slotIn, whose result depends on the range, so first and end must be
  // those the block was swept with.
  for (int j = end - 1; j >= first; --j) {
    if (cells[carrySave::slotIn(first, end, j)] != 0) return j;
  }
  return -1;
}

double faultySweep(double* cells, int first, int end, double factor, double carry) {
  if (factor != strikeAt) return carrySave::sweepPortable(cells, first, end, factor, carry);
  // The second block of a pass starts at blockCells, so this fault needs a number long enough to
  // have one. It goes in before the sweep; the other faults alter cells already swept.
  if (fault == Fault::oneCarry && first == carrySave::blockCells) carry += 1;
  const double carryOut = carrySave::sweepPortable(cells, first, end, factor, carry);
  constexpr int struckCell = 100;
  // The sweep runs once per block, and only the block that contains the struck cell may be
  // touched.
  if (fault == Fault::oneCell && first <= struckCell && struckCell < end) {
    cells[carrySave::slotIn(first, end, struckCell)] += 1;
  }
  // The block of the top: the last, the only one whose highest cell is 0.
  const int top = highestInUse(cells, first, end);
  // An empty block gives -1, and a block filled to its last cell leaves no room for top + 1; both
  // are left alone.
  if (top >= 0 && top < end - 1) {
    if (fault == Fault::cellAboveTheTop) cells[carrySave::slotIn(first, end, top + 1)] = 1;
    if (fault == Fault::topCellLost) cells[carrySave::slotIn(first, end, top)] = 0;
  }
  return carryOut;
}

struct FaultCase {
  Fault fault;
  double strikeAt;  // 0: in the last pass
  // Each number has to be at least strikeAt, and at least 19, or the struck pass never runs and no
  // fault occurs.
  std::vector<double> numbers;
};

TEST(CheckedFactorial, AFaultySweepIsCaughtAndThePortableOneGivesTheDigits) {
  const FaultCase cases[] = {
      {Fault::oneCell, 1000, {1000, 1001, 7777}},
      // 4000! has 1152 cells: the pass has a second block.
      {Fault::oneCarry, 4000, {4000, 9999.5}},
      {Fault::cellAboveTheTop, 0, {19, 20, 25, 1000, 5000}},
      {Fault::topCellLost, 0, {19, 20, 25, 1000, 5000}},
  };
  const CheckedSweeps faultyFirst{&faultySweep, &carrySave::sweepPortable, "faulty", "portable"};
  const CheckedSweeps faultyTwice{&faultySweep, &faultySweep, "faulty", "faulty"};
  auto groups = std::make_unique<GroupArray>();
  for (const FaultCase& c : cases) {
    fault = c.fault;
    for (const double n : c.numbers) {
      // Factors are whole numbers, so a fractional n must be floored to match its last pass.
      strikeAt = c.strikeAt != 0 ? c.strikeAt : std::floor(n);
      const std::string where =
          "fault " + std::to_string(static_cast<int>(c.fault)) + ", n = " + std::to_string(n);
      ASSERT_EQ(computeCheckedFactorialWith(faultyFirst, *groups, n, noCheck),
                CheckedResult::exactWhenAgain)
          << where;
      const auto portable = portableFactorial(n);
      EXPECT_EQ(groups->top, portable->top) << where;
      // Only cells 0 to top are compared; what lies above the top is not part of the result.
      const auto used = static_cast<std::ptrdiff_t>(groups->top) + 1;
      EXPECT_TRUE(
          std::equal(groups->cells.begin(), groups->cells.begin() + used, portable->cells.begin()))
          << where;
      EXPECT_EQ(computeCheckedFactorialWith(faultyTwice, *groups, n, noCheck),
                CheckedResult::failed)
          << where;
    }
  }
}

TEST(CheckedFactorial, AResultPastTheLastCellIsNoFailureOfTheCheck) {
  auto groups = std::make_unique<GroupArray>();
  ASSERT_EQ(computeCheckedFactorial(*groups, 25, noCheck), CheckedResult::exact);
  EXPECT_EQ(computeCheckedFactorial(*groups, 13623, noCheck), CheckedResult::outOfCells);
  // The top is still that of 25!, whose 26 digits take cells 0 to 3: a result that does not fit
  // leaves the earlier one in place.
  EXPECT_EQ(groups->top, 3);
  EXPECT_EQ(programSweeps().firstName, pathName(chosenPath()));
}

}  // namespace
}  // namespace fattoriale
