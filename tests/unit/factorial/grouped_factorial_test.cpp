/*
 * Runs the factorial engine on each path the CPU offers and checks the base-10,000,000 cells it
 * fills: small results digit by digit, the largest accepted n, the array's last cell and the first
 * n past it. Large results need no stored answer, since the array and a separately multiplied
 * factorial are reduced modulo the same prime and compared. Other tests pass callbacks that count,
 * throw or log, to pin down where a run can be interrupted. Tests that expect an untouched array
 * first compute 25! into it, so that a lost result would show.
 */
#include "factorial/grouped_factorial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fattoriale {
namespace {

constexpr auto noCheck = [] {};

// The cells in use, from the top down, as the listing reads them.
std::vector<double> cellsFromTop(const GroupArray& groups) {
  std::vector<double> cells;
  // The top is held as a double, hence the cast. The index is signed so that it can step below 0
  // and end the loop after cell 0.
  for (int j = static_cast<int>(groups.top); j >= 0; --j)
    cells.push_back(groups.cells[static_cast<std::size_t>(j)]);
  return cells;
}

// Every path this CPU can run, each forced.
std::vector<EnginePath> forcedPaths() {
  std::vector<EnginePath> paths{EnginePath::portable};
  if (vectorPathAvailable()) paths.push_back(EnginePath::vector);
  return paths;
}

std::string pathName(EnginePath path) {
  // EnginePath::automatic would read as the portable path too; callers pass only the forced paths.
  return path == EnginePath::vector ? "vector path" : "portable path";
}

// The array's value modulo a prime, and the factorial's, formed apart.
std::uint64_t arrayModulo(const GroupArray& groups, std::uint64_t prime) {
  // Horner's rule from the top cell down: 1216, 4510040 gives 1216 * 10,000,000 + 4510040 before
  // reduction. With a prime below 2^32 the product stays under 2^56, so 64 bits hold it.
  std::uint64_t value = 0;
  for (int j = static_cast<int>(groups.top); j >= 0; --j) {
    value = (value * 10'000'000 % prime +
             static_cast<std::uint64_t>(groups.cells[static_cast<std::size_t>(j)])) %
            prime;
  }
  return value;
}

std::uint64_t factorialModulo(std::uint64_t n, std::uint64_t prime) {
  std::uint64_t value = 1;
  for (std::uint64_t k = 2; k <= n; ++k) value = value * k % prime;
  return value;
}

struct EngineCase {
  double n;
  double top;
  std::vector<double> cells;  // from the top down
};

TEST(ComputeFactorial, GivesTheWorkedExamplesOnEveryPath) {
  // Cells are numbers, not text, so inner zeros in front are lost: 20! = 2432902008176640000
  // splits into 24329, 0200817 and 6640000, and the middle cell compares as 200817.
  const EngineCase cases[] = {
      {18.5, 1, {640237370, 5728000}},  // no pass: the seed split, 18!
      {19, 2, {1216, 4510040, 8832000}},
      {20, 2, {24329, 200817, 6640000}},  // the pass with 20 adds no cell
      {20.5, 2, {24329, 200817, 6640000}},
      {25, 3, {15511, 2100433, 3098598, 4000000}},
      // 30! = 265252859812191058636308480000000
      {30, 4, {26525, 2859812, 1910586, 3630848, 0}},
  };
  for (EnginePath path : forcedPaths()) {
    auto groups = std::make_unique<GroupArray>();
    for (const EngineCase& c : cases) {
      ASSERT_EQ(computeFactorialWith(path, *groups, c.n, noCheck), EngineResult::complete);
      EXPECT_EQ(groups->top, c.top) << c.n << ", " << pathName(path);
      EXPECT_EQ(cellsFromTop(*groups), c.cells) << c.n << ", " << pathName(path);
    }
  }
}

TEST(ComputeFactorial, FillsTheArrayForTheLargestAcceptedN) {
  std::vector<std::unique_ptr<GroupArray>> results;
  for (EnginePath path : forcedPaths()) {
    SCOPED_TRACE(pathName(path));
    auto groups = std::make_unique<GroupArray>();
    ASSERT_EQ(computeFactorialWith(path, *groups, 13500, noCheck), EngineResult::complete);
    // 7128 full cells of seven digits below a top cell of three make 49,899 digits.
    ASSERT_EQ(groups->top, 7128);
    EXPECT_EQ(groups->cells[7128], 987);
    for (int j = 0; j <= 7128; ++j) {
      const double cell = groups->cells[static_cast<std::size_t>(j)];
      // The range is tested first, so the cast to long is defined; the round trip then rejects
      // fractions. arrayModulo relies on both when it casts cells to unsigned.
      ASSERT_TRUE(cell >= 0 && cell <= 9'999'999 &&
                  cell == static_cast<double>(static_cast<long>(cell)))
          << "cell " << j << " holds " << cell;
    }
    // 3373 trailing zeros: 481 zero cells, then a cell that ends in six zeros.
    for (int j = 0; j < 481; ++j) ASSERT_EQ(groups->cells[static_cast<std::size_t>(j)], 0) << j;
    // 13500! holds 2700 + 540 + 108 + 21 + 4 = 3373 factors of 5, one for each trailing zero. The
    // 481 zero cells cover 3367 of them, which leaves six here and not seven.
    EXPECT_EQ(static_cast<long>(groups->cells[481]) % 1'000'000, 0);
    EXPECT_NE(static_cast<long>(groups->cells[481]) % 10'000'000, 0);
    // Two primes above 13500, where a wrong digit anywhere shows.
    for (std::uint64_t prime : {4'294'967'291u, 4'294'967'279u}) {
      EXPECT_EQ(arrayModulo(*groups, prime), factorialModulo(13500, prime)) << prime;
    }
    results.push_back(std::move(groups));
  }
  // A CPU without the vector path yields a single result, with nothing to compare it to.
  if (results.size() == 2) {
    EXPECT_EQ(results[0]->cells, results[1]->cells);
  }
}

TEST(ComputeFactorial, ASmallResultAfterTheLargestOneIgnoresWhatLiesAboveItsTop) {
  for (EnginePath path : forcedPaths()) {
    auto groups = std::make_unique<GroupArray>();
    // Leaves nonzero cells far above the tops of the two small results that follow in the same
    // array.
    ASSERT_EQ(computeFactorialWith(path, *groups, 13500, noCheck), EngineResult::complete);
    ASSERT_EQ(computeFactorialWith(path, *groups, 19, noCheck), EngineResult::complete);
    EXPECT_EQ(groups->top, 2);
    EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{1216, 4510040, 8832000}));
    ASSERT_EQ(computeFactorialWith(path, *groups, 18.5, noCheck), EngineResult::complete);
    EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{640237370, 5728000}));
  }
}

TEST(ComputeFactorial, UsesTheLastCellForTheLargestResultThatFits) {
  for (EnginePath path : forcedPaths()) {
    auto groups = std::make_unique<GroupArray>();
    ASSERT_EQ(computeFactorialWith(path, *groups, 13622, noCheck), EngineResult::complete);
    EXPECT_EQ(groups->top, 7200) << pathName(path);
    // The next factor no longer fits: 1367 * 13623 = 18,622,641 is above 9,999,999 and would carry
    // into cell 7201.
    EXPECT_EQ(groups->cells[7200], 1367) << pathName(path);
    EXPECT_EQ(arrayModulo(*groups, 4'294'967'291u), factorialModulo(13622, 4'294'967'291u));
  }
}

TEST(ComputeFactorial, ReportsAResultPastTheLastCellAndLeavesTheArray) {
  for (EnginePath path : forcedPaths()) {
    for (double n : {13623.0, 20000.5}) {
      auto groups = std::make_unique<GroupArray>();
      ASSERT_EQ(computeFactorialWith(path, *groups, 25, noCheck), EngineResult::complete);
      EXPECT_EQ(computeFactorialWith(path, *groups, n, noCheck), EngineResult::outOfCells)
          << n << ", " << pathName(path);
      EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{15511, 2100433, 3098598, 4000000}));
    }
  }
}

TEST(ComputeFactorial, AutomaticTakesTheVectorPathWhenTheCpuHasIt) {
  EXPECT_EQ(sweepFor(EnginePath::automatic),
            vectorPathAvailable() ? &carrySave::sweepVector : &carrySave::sweepPortable);
  EXPECT_EQ(sweepFor(EnginePath::portable), &carrySave::sweepPortable);
}

struct StopHere {};

TEST(ComputeFactorial, ChecksBeforeEveryPassAndAnInterruptionEndsItThere) {
  auto groups = std::make_unique<GroupArray>();
  int checks = 0;
  ASSERT_EQ(computeFactorialWith(EnginePath::automatic, *groups, 25, [&] { ++checks; }),
            EngineResult::complete);
  EXPECT_EQ(checks, 7);  // factors 19 to 25, one block each

  // A check that ends the run (as a break does) ends the computation at once;
  // the array keeps the previous result.
  checks = 0;
  const auto breakAtTheTenThousandth = [&] {
    // The count rises before the throw, so it stays at exactly 10,000. The run gets that far
    // because factors 19 to 13500 alone make 13,482 passes.
    if (++checks == 10'000) throw StopHere{};
  };
  EXPECT_THROW(
      (void)computeFactorialWith(EnginePath::automatic, *groups, 13500, breakAtTheTenThousandth),
      StopHere);
  EXPECT_EQ(checks, 10'000);
  EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{15511, 2100433, 3098598, 4000000}));
}

// Which blocks a pass swept, and where the checks fell between them.
std::vector<std::string> passEvents;

// Passed as a plain function pointer, it cannot capture, so the log lives at namespace scope. It
// forwards to the real sweep to keep the pass's arithmetic intact.
double recordedSweep(double* cells, int first, int end, double factor, double carry) {
  passEvents.push_back("sweep " + std::to_string(first) + " " + std::to_string(end));
  return carrySave::sweepPortable(cells, first, end, factor, carry);
}

TEST(ComputeFactorial, ChecksBetweenBlocksOfAPass) {
  static_assert(carrySave::blockCells == 1024);
  // 13499!: 49,895 digits in 4536 working cells, 0 to 4535.
  auto work = std::make_unique<carrySave::WorkCells>();
  carrySave::startWork(*work);
  for (double factor = 19; factor <= 13499; factor += 1) {
    ASSERT_TRUE(carrySave::runPass(*work, &carrySave::sweepPortable, factor, noCheck));
  }
  ASSERT_EQ(work->top, 4535);

  // Drops events left by an earlier run of this test in the same process.
  passEvents.clear();
  const auto check = [] { passEvents.push_back("check"); };
  ASSERT_TRUE(carrySave::runPass(*work, &recordedSweep, 13500, check));
  // The pass reaches one cell above the top, rounded up to whole steps.
  EXPECT_EQ(passEvents, (std::vector<std::string>{"sweep 0 1024", "check", "sweep 1024 2048",
                                                  "check", "sweep 2048 3072", "check",
                                                  "sweep 3072 4096", "check", "sweep 4096 4544"}));
  auto groups = std::make_unique<GroupArray>();
  copyOut(*work, *groups);
  EXPECT_EQ(groups->top, 7128);
  EXPECT_EQ(groups->cells[7128], 987);
}

}  // namespace
}  // namespace fattoriale
