#include "factorial/grouped_factorial.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "test_support.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

// The cells in use, from the top down, as the listing reads them.
std::vector<double> cellsFromTop(const GroupArray& groups) {
  std::vector<double> cells;
  for (int j = static_cast<int>(groups.top); j >= 0; --j) cells.push_back(groups.cells[j]);
  return cells;
}

struct EngineCase {
  double n;
  double top;
  std::vector<double> cells;  // from the top down
};

TEST(ComputeFactorial, GivesTheWorkedExamples) {
  const EngineCase cases[] = {
      {18.5, 1, {640237370, 5728000}},  // no pass: the seed split, 18!
      {19, 2, {1216, 4510040, 8832000}},
      {20, 2, {24329, 200817, 6640000}},  // the pass with 20 adds no cell
      {20.5, 2, {24329, 200817, 6640000}},
      {25, 3, {15511, 2100433, 3098598, 4000000}},
      // 30! = 265252859812191058636308480000000
      {30, 4, {26525, 2859812, 1910586, 3630848, 0}},
  };
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  for (const EngineCase& c : cases) {
    computeFactorial(*groups, c.n, h.supervisor);
    EXPECT_EQ(groups->top, c.top) << c.n;
    EXPECT_EQ(cellsFromTop(*groups), c.cells) << c.n;
  }
}

TEST(ComputeFactorial, FillsTheArrayForTheLargestAcceptedN) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  computeFactorial(*groups, 13500, h.supervisor);
  ASSERT_EQ(groups->top, 7128);
  EXPECT_EQ(groups->cells[7128], 987);
  for (int j = 0; j <= 7128; ++j) {
    const double cell = groups->cells[j];
    ASSERT_TRUE(cell >= 0 && cell <= 9'999'999 &&
                cell == static_cast<double>(static_cast<long>(cell)))
        << "cell " << j << " holds " << cell;
  }
  // 3373 trailing zeros: 481 zero cells, then a cell that ends in six zeros.
  for (int j = 0; j < 481; ++j) ASSERT_EQ(groups->cells[j], 0) << j;
  EXPECT_EQ(static_cast<long>(groups->cells[481]) % 1'000'000, 0);
  EXPECT_NE(static_cast<long>(groups->cells[481]) % 10'000'000, 0);

  // A small result after the largest one is not disturbed by what the array
  // still holds above its top.
  computeFactorial(*groups, 19, h.supervisor);
  EXPECT_EQ(groups->top, 2);
  EXPECT_EQ(cellsFromTop(*groups), (std::vector<double>{1216, 4510040, 8832000}));
}

TEST(ComputeFactorial, UsesTheLastCellForTheLargestResultThatFits) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  computeFactorial(*groups, 13622, h.supervisor);
  EXPECT_EQ(groups->top, 7200);
  EXPECT_EQ(groups->cells[7200], 1367);
}

TEST(ComputeFactorial, ReportsACellPastTheArrayAsSubscriptOutOfRange) {
  ConsoleHarness h(false, false);
  auto groups = std::make_unique<GroupArray>();
  EXPECT_EQ(h.exitStatusOf([&] { computeFactorial(*groups, 13623, h.supervisor); }),
            error::subscriptOutOfRange);
  EXPECT_EQ(h.supervisor.terminationCode(), error::subscriptOutOfRange);
  // A line of its own, labelled with the engine's line 333.
  EXPECT_EQ(h.device.output.rfind("\r\nSubscript out of range in line 333 of module ", 0), 0u)
      << h.device.output;
  EXPECT_EQ(h.device.output.substr(h.device.output.size() - 2), "\r\n");
}

TEST(ComputeFactorial, StopsAtABreakRequest) {
  ConsoleHarness h;
  auto groups = std::make_unique<GroupArray>();
  h.keys.close();  // the key prompt after the break takes no key
  h.requests.breakRequest = true;
  EXPECT_EQ(h.exitStatusOf([&] { computeFactorial(*groups, 13500, h.supervisor); }),
            breakExitStatus);
  EXPECT_EQ(h.row(1), "*Break*");
  EXPECT_EQ(groups->top, 1);  // no pass was made
}

}  // namespace
}  // namespace fattoriale
