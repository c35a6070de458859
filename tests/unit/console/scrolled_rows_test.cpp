#include "console/scrolled_rows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace fattoriale {
namespace {

// A row told apart from the others by the number in its first two cells.
ScreenRow numbered(std::size_t n) {
  ScreenRow row{};
  row[0].character = static_cast<std::uint8_t>(n >> 8);
  row[1].character = static_cast<std::uint8_t>(n & 0xFF);
  return row;
}

std::size_t numberOf(const ScreenRow& row) {
  return std::size_t{row[0].character} << 8 | row[1].character;
}

std::vector<std::size_t> numbersOf(const ScrolledRows& rows) {
  std::vector<std::size_t> numbers;
  for (const ScreenRow& row : rows) numbers.push_back(numberOf(row));
  return numbers;
}

// Past the limit the oldest rows give way, however the rows come: one at a
// time, or as rows kept elsewhere, into an empty keeper or after others.
TEST(ScrolledRows, KeepTheNewestUpToTheLimitInOrder) {
  constexpr std::size_t limit = ScrolledRows::limit;
  ScrolledRows single;
  for (std::size_t n = 0; n < limit + 3; ++n) single.keep(numbered(n));
  ASSERT_EQ(single.size(), limit);
  EXPECT_EQ(numberOf(single[0]), 3u);
  EXPECT_EQ(numberOf(single[limit - 1]), limit + 2);

  ScrolledRows earlier;
  for (std::size_t n = 0; n < 5; ++n) earlier.keep(numbered(n));
  ScrolledRows later;
  for (std::size_t n = 5; n < limit + 2; ++n) later.keep(numbered(n));
  ScrolledRows copied = earlier;
  copied.keepAll(later);
  earlier.keepAll(std::move(later));
  for (const ScrolledRows* rows : {&copied, &earlier}) {
    ASSERT_EQ(rows->size(), limit);
    EXPECT_EQ(numberOf((*rows)[0]), 2u);
    EXPECT_EQ(numberOf((*rows)[limit - 1]), limit + 1);
  }

  ScrolledRows empty;
  ScrolledRows few;
  for (std::size_t n = 0; n < 3; ++n) few.keep(numbered(n));
  empty.keepAll(std::move(few));
  EXPECT_EQ(numbersOf(empty), (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace fattoriale
