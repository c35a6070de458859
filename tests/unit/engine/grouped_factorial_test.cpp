#include "engine/grouped_factorial.h"

#include "engine/cpu_features.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace fattoriale {

// Test names and failures name the sweep (found by argument-dependent lookup).
void PrintTo(EnginePath path, std::ostream* out) {
  *out << pathName(path);
}

namespace {

constexpr auto noCheck = [] {};

// The cells in use, from the top down, as the listing reads them.
std::vector<double> cellsFromTop(const GroupArray& groups) {
  std::vector<double> cells;
  for (int j = static_cast<int>(groups.top); j >= 0; --j)
    cells.push_back(groups.cells[static_cast<std::size_t>(j)]);
  return cells;
}

// The array's value modulo a prime, and the factorial's, formed apart.
std::uint64_t arrayModulo(const GroupArray& groups, std::uint64_t prime) {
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

// Each sweep forced, on a CPU that has it; one it lacks is skipped, naming
// what it needs.
class OnEverySweep : public ::testing::TestWithParam<EnginePath> {
 protected:
  void SetUp() override {
    if (!pathAvailable(GetParam())) {
      GTEST_SKIP() << "this CPU has no " << pathNeeds(GetParam()) << ": the "
                   << pathName(GetParam()) << " sweep is not tested";
    }
  }
};

TEST_P(OnEverySweep, GivesTheWorkedExamples) {
  const EngineCase cases[] = {
      {18.5, 1, {640237370, 5728000}},  // no pass: the seed split, 18!
      {19, 2, {1216, 4510040, 8832000}},
      {20, 2, {24329, 200817, 6640000}},  // the pass with 20 adds no cell
      {20.5, 2, {24329, 200817, 6640000}},
      {25, 3, {15511, 2100433, 3098598, 4000000}},
      // 30! = 265252859812191058636308480000000
      {30, 4, {26525, 2859812, 1910586, 3630848, 0}},
  };
  auto groups = std::make_unique<GroupArray>();
  for (const EngineCase& c : cases) {
    ASSERT_EQ(computeFactorialWith(GetParam(), *groups, c.n, noCheck), EngineResult::complete);
    EXPECT_EQ(groups->top, c.top) << c.n;
    EXPECT_EQ(cellsFromTop(*groups), c.cells) << c.n;
  }
}

TEST_P(OnEverySweep, FillsTheArrayForTheLargestAcceptedN) {
  auto groups = std::make_unique<GroupArray>();
  ASSERT_EQ(computeFactorialWith(GetParam(), *groups, 13500, noCheck), EngineResult::complete);
  ASSERT_EQ(groups->top, 7128);
  EXPECT_EQ(groups->cells[7128], 987);
  for (int j = 0; j <= 7128; ++j) {
    const double cell = groups->cells[static_cast<std::size_t>(j)];
    ASSERT_TRUE(cell >= 0 && cell <= 9'999'999 &&
                cell == static_cast<double>(static_cast<long>(cell)))
        << "cell " << j << " holds " << cell;
  }
  // 3373 trailing zeros: 481 zero cells, then a cell that ends in six zeros.
  for (int j = 0; j < 481; ++j) ASSERT_EQ(groups->cells[static_cast<std::size_t>(j)], 0) << j;
  EXPECT_EQ(static_cast<long>(groups->cells[481]) % 1'000'000, 0);
  EXPECT_NE(static_cast<long>(groups->cells[481]) % 10'000'000, 0);
  // Two primes above 13500, where a wrong digit anywhere shows.
  for (std::uint64_t prime : {4'294'967'291u, 4'294'967'279u}) {
    EXPECT_EQ(arrayModulo(*groups, prime), factorialModulo(13500, prime)) << prime;
  }
}

TEST_P(OnEverySweep, ASmallResultAfterTheLargestOneIgnoresWhatLiesAboveItsTop) {
  auto groups = std::make_unique<GroupArray>();
  ASSERT_EQ(computeFactorialWith(GetParam(), *groups, 13500, noCheck), EngineResult::complete);
  ASSERT_EQ(computeFactorialWith(GetParam(), *groups, 19, noCheck), EngineResult::complete);
  EXPECT_EQ(groups->top, 2);
  EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{1216, 4510040, 8832000}));
  ASSERT_EQ(computeFactorialWith(GetParam(), *groups, 18.5, noCheck), EngineResult::complete);
  EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{640237370, 5728000}));
}

TEST_P(OnEverySweep, UsesTheLastCellForTheLargestResultThatFits) {
  auto groups = std::make_unique<GroupArray>();
  ASSERT_EQ(computeFactorialWith(GetParam(), *groups, 13622, noCheck), EngineResult::complete);
  EXPECT_EQ(groups->top, 7200);
  EXPECT_EQ(groups->cells[7200], 1367);
  EXPECT_EQ(arrayModulo(*groups, 4'294'967'291u), factorialModulo(13622, 4'294'967'291u));
}

TEST_P(OnEverySweep, ReportsAResultPastTheLastCellAndLeavesTheArray) {
  for (double n : {13623.0, 20000.5}) {
    auto groups = std::make_unique<GroupArray>();
    ASSERT_EQ(computeFactorialWith(GetParam(), *groups, 25, noCheck), EngineResult::complete);
    EXPECT_EQ(computeFactorialWith(GetParam(), *groups, n, noCheck), EngineResult::outOfCells) << n;
    EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{15511, 2100433, 3098598, 4000000}));
  }
}

// The working cells' value modulo a prime below 2^32: cells first..end-1 in
// base B, the lowest of weight 1, each read from its slot in that range.
std::uint64_t cellsModulo(const double* cells, int first, int end, std::uint64_t prime) {
  std::uint64_t value = 0;
  for (int j = end - 1; j >= first; --j) {
    value = (value * (carrySave::workBase % prime) +
             static_cast<std::uint64_t>(cells[carrySave::slotIn(first, end, j)])) %
            prime;
  }
  return value;
}

// Whether the portable sweep computes in double precision, as the vector
// sweeps always do. Where it does not (the x87 of 32-bit x86 computes in its
// 80-bit format), p * r may round to the other side of a whole number, and
// a cell keeps B more while the cell above takes one less: the same value,
// other cells.
constexpr bool portableComputesInDouble = FLT_EVAL_METHOD == 0;

// Ranges at the edges of the bounds: cells just below the cell limit, at the
// base and around it, zeros, under the largest factor, with a carry in. The
// value in (the carry weighing as one cell below the range) times the factor
// must come out as the value out plus the carry out, and every cell stays
// below the limit; where both compute in double, the forced sweep agrees with
// the portable one cell by cell, the carries across rows, lanes and chunks
// included. The ranges: two whole chunks; a short chunk of 8 rows at the
// bottom, a whole one and a short one of 2 rows at the top; one of a single
// row; a short one at the bottom alone, of 4 rows.
TEST_P(OnEverySweep, KeepsTheValueAndTheBoundOfARangeAtTheEdges) {
  constexpr std::uint64_t base = carrySave::workBase;
  constexpr std::uint64_t edges[] = {carrySave::cellLimit - 1, 0, base - 1, base, 2 * base - 1, 1};
  constexpr int chunk = carrySave::chunkCells;
  constexpr int row = carrySave::chunkLanes;
  constexpr std::pair<int, int> ranges[] = {{chunk, 3 * chunk},
                                            {chunk + 8 * row, 3 * chunk + 2 * row},
                                            {chunk, chunk + row},
                                            {2 * chunk - 4 * row, 2 * chunk}};
  constexpr std::uint64_t prime = 4'294'967'291u;
  for (const auto& [first, end] : ranges) {
    for (const double factor : {19.0, static_cast<double>(carrySave::largestFactor)}) {
      alignas(64) std::array<double, 3 * chunk + chunk> cells{};
      for (int j = first; j < end; ++j) {
        cells[static_cast<std::size_t>(carrySave::slotIn(first, end, j))] =
            static_cast<double>(edges[j % 6]);
      }
      std::array<double, cells.size()> portable = cells;
      const double carryIn = static_cast<double>(carrySave::carryLimit);
      const std::uint64_t before = cellsModulo(cells.data(), first, end, prime);
      const double carryOut = sweepFor(GetParam())(cells.data(), first, end, factor, carryIn);
      const double portableCarryOut =
          carrySave::sweepPortable(portable.data(), first, end, factor, carryIn);

      const std::string where =
          std::to_string(first) + " to " + std::to_string(end) + " by " + std::to_string(factor);
      if (portableComputesInDouble) {
        EXPECT_EQ(cells, portable) << where;
        EXPECT_EQ(carryOut, portableCarryOut) << where;
      }
      for (int j = 0; j < static_cast<int>(cells.size()); ++j) {
        const double cell = cells[static_cast<std::size_t>(j)];
        EXPECT_LT(cell, static_cast<double>(carrySave::cellLimit)) << j << ", " << where;
        // A sweep writes no slot outside its range.
        if (j < first || j >= end) {
          EXPECT_EQ(cell, 0) << j << ", " << where;
        }
      }
      // before * factor + carryIn == after + carryOut * B^(end - first), modulo the prime.
      std::uint64_t topWeight = 1;
      for (int j = first; j < end; ++j) topWeight = topWeight * (base % prime) % prime;
      const std::uint64_t in =
          (before * static_cast<std::uint64_t>(factor) + static_cast<std::uint64_t>(carryIn)) %
          prime;
      const std::uint64_t out = (cellsModulo(cells.data(), first, end, prime) +
                                 static_cast<std::uint64_t>(carryOut) * topWeight) %
                                prime;
      EXPECT_EQ(in, out) << where;
    }
  }
}

std::string sweepName(const ::testing::TestParamInfo<EnginePath>& sweep) {
  return std::string(pathName(sweep.param));
}

INSTANTIATE_TEST_SUITE_P(ComputeFactorial, OnEverySweep, ::testing::ValuesIn(everySweep),
                         sweepName);

TEST(ComputeFactorial, EverySweepGivesTheSameCellsForTheLargestAcceptedN) {
  auto portable = std::make_unique<GroupArray>();
  ASSERT_EQ(computeFactorialWith(EnginePath::portable, *portable, 13500, noCheck),
            EngineResult::complete);
  for (EnginePath path : everySweep) {
    if (!pathAvailable(path)) continue;
    auto groups = std::make_unique<GroupArray>();
    ASSERT_EQ(computeFactorialWith(path, *groups, 13500, noCheck), EngineResult::complete);
    EXPECT_EQ(groups->cells, portable->cells) << pathName(path);
  }
}

// The environment's request: a sweep by its name when the CPU has it,
// anything else the fastest sweep the CPU has.
TEST(SweepChoice, TakesTheRequestedSweepWhenTheCpuHasIt) {
  const EnginePath fastest = fastestPath();
  const auto orFastest = [&](EnginePath path) { return pathAvailable(path) ? path : fastest; };
  const std::pair<const char*, EnginePath> cases[] = {
      {"portable", EnginePath::portable},
      {"avx2", orFastest(EnginePath::avx2)},
      {"avx512", orFastest(EnginePath::avx512)},
      {nullptr, fastest},
      {"", fastest},
      {"automatic", fastest},
      {"AVX2", fastest},  // names are exact
      {"avx512 ", fastest},
      {"sse2", fastest},
  };
  for (const auto& [request, expected] : cases) {
    EXPECT_EQ(pathForRequest(request), expected) << (request ? request : "(unset)");
  }
}

TEST(SweepChoice, TheFastestIsTheLastSweepTheCpuHas) {
  const EnginePath fastest = fastestPath();
  EXPECT_TRUE(pathAvailable(fastest));
  bool pastFastest = false;
  for (EnginePath path : everySweep) {
    if (pastFastest) {
      EXPECT_FALSE(pathAvailable(path)) << pathName(path);
    }
    if (path == fastest) pastFastest = true;
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The C library's reading against the compiler's own (libgcc's) check.
TEST(SweepChoice, ReadsTheCpuFeaturesAsTheCompilersCheckDoes) {
  const CpuFeatures features = readCpuFeatures();
  EXPECT_EQ(features.avx2Fma, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
  EXPECT_EQ(features.avx512f, __builtin_cpu_supports("avx512f") != 0);
  EXPECT_EQ(pathAvailable(EnginePath::avx2), features.avx2Fma);
  EXPECT_EQ(pathAvailable(EnginePath::avx512), features.avx512f);
}
#endif

TEST(SweepChoice, AForcedSweepTheCpuLacksRunsTheFastestOne) {
  EXPECT_EQ(sweepFor(EnginePath::portable), &carrySave::sweepPortable);
  const std::pair<EnginePath, carrySave::SweepBlock> vectorSweeps[] = {
      {EnginePath::avx2, &carrySave::sweepAvx2}, {EnginePath::avx512, &carrySave::sweepAvx512}};
  for (const auto& [path, block] : vectorSweeps) {
    EXPECT_EQ(sweepFor(path), pathAvailable(path) ? block : sweepFor(fastestPath()))
        << pathName(path);
  }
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
  // The pass reaches one cell above the top, 4536, in a short chunk from
  // 4480: 57 cells, more than 4 rows hold, so 8 rows, up to 4543.
  EXPECT_EQ(work->end, 4544);

  passEvents.clear();
  const auto check = [] { passEvents.push_back("check"); };
  ASSERT_TRUE(carrySave::runPass(*work, &recordedSweep, 13500, check));
  // The pass starts at the lowest chunk not all 0 (13499! ends in 3370
  // zeros: its lowest 306 cells are 0, two whole chunks of 128 and 50 cells
  // of the next, fewer than its lower half: it stays whole), and its blocks
  // end at multiples of 1024. Computed in a wider format than double, p * r
  // for a product that is a whole multiple of B stays under the whole number,
  // so such a cell keeps B where it would be 0, and no chunk is all 0.
  const int bottom = portableComputesInDouble ? 256 : 0;
  EXPECT_EQ(work->bottom, bottom);
  EXPECT_EQ(passEvents,
            (std::vector<std::string>{"sweep " + std::to_string(bottom) + " 1024", "check",
                                      "sweep 1024 2048", "check", "sweep 2048 3072", "check",
                                      "sweep 3072 4096", "check", "sweep 4096 4544"}));
  auto groups = std::make_unique<GroupArray>();
  copyOut(*work, *groups);
  EXPECT_EQ(groups->top, 7128);
  EXPECT_EQ(groups->cells[7128], 987);
}

}  // namespace
}  // namespace fattoriale
