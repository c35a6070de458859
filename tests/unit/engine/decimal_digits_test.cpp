#include "engine/decimal_digits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fattoriale {
namespace {

struct DigitsCase {
  std::vector<double> cells;  // from cell 0 up; the last is the top
  std::string digits;
};

TEST(DecimalDigits, TheTopGroupStandsBareAndEveryLowerOneHasSevenDigits) {
  const std::vector<DigitsCase> cases = {
      {{0}, "0"},
      {{7}, "7"},
      {{9'999'999}, "9999999"},
      {{5, 0, 12},
       "12"
       "0000000"
       "0000005"},
      {{0, 1},
       "1"
       "0000000"},
      {{1'000'000, 10},
       "10"
       "1000000"},
      // 18! as the seed holds it: a top cell of nine digits.
      {{5'728'000, 640'237'370}, "6402373705728000"},
  };
  auto groups = std::make_unique<GroupArray>();
  for (const DigitsCase& c : cases) {
    groups->cells.fill(3);  // cells above the top are not read
    for (std::size_t j = 0; j < c.cells.size(); ++j) groups->cells[j] = c.cells[j];
    groups->top = static_cast<double>(c.cells.size() - 1);
    std::string out = "N=";
    appendDecimalDigits(*groups, out);
    EXPECT_EQ(out, "N=" + c.digits);
  }
}

TEST(DecimalDigits, AFullArrayGivesEveryDigit) {
  auto groups = std::make_unique<GroupArray>();
  groups->cells.fill(1'234'567);
  groups->top = GroupArray::capacity - 1;
  std::string out;
  appendDecimalDigits(*groups, out);
  ASSERT_EQ(out.size(), std::size_t{GroupArray::capacity} * 7);
  for (std::size_t i = 0; i < out.size(); i += 7) ASSERT_EQ(out.substr(i, 7), "1234567") << i;
}

}  // namespace
}  // namespace fattoriale
