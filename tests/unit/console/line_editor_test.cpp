#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace fattoriale {
namespace {

// The screen is only brought up to date from changedFrom on: so whatever a
// key does, the line before changedFrom must be as it was, and oldLength
// must be the length the screen still shows.
TEST(ApplyKey, NeverChangesTheLineBeforeWhatItReportsAndKeepsTheLimits) {
  std::mt19937 random(4242);
  LineEdit edit;
  int refused = 0;
  for (int i = 0; i < 200000; ++i) {
    const auto key = static_cast<EditKey>(random() % (static_cast<int>(EditKey::beep) + 1));
    // Few line erasures, so that the line often reaches the limit.
    if ((key == EditKey::eraseLine || key == EditKey::eraseToEnd) && random() % 8 != 0) continue;
    const auto character = static_cast<std::uint8_t>(random() % 256);
    const std::string before = edit.buffer;
    const EditChange change = applyKey(edit, key, character);
    ASSERT_EQ(change.oldLength, before.size());
    ASSERT_LE(edit.buffer.size(), LineEdit::maxLength);
    ASSERT_LE(edit.cursor, edit.buffer.size());
    const std::size_t kept = std::min({change.changedFrom, before.size(), edit.buffer.size()});
    ASSERT_EQ(edit.buffer.substr(0, kept), before.substr(0, kept)) << "key " << int(key);
    if (change.changedFrom >= edit.buffer.size() && edit.buffer.size() >= before.size()) {
      ASSERT_EQ(edit.buffer, before) << "key " << int(key) << " changed what it did not report";
    }
    if (change.beep) ++refused;
    if (change.outcome != EditOutcome::editing) edit = LineEdit{};
  }
  EXPECT_GT(refused, 0);
}

// The cursor after a line that fills its last row exactly stands at the
// pending column of that row; the cell of that index is the next row's first.
TEST(PlaceOf, CellsCountFromWhereTheLineBeganAndTheCursorEndsAFullRowAtThePendingColumn) {
  struct Case {
    int startRow, startColumn;
    std::size_t length, index;
    ScreenPlace cell, cursor;
  };
  const Case cases[] = {
      {1, 1, 0, 0, {1, 1}, {1, 1}},          {1, 1, 5, 3, {1, 4}, {1, 4}},
      {1, 1, 80, 79, {1, 80}, {1, 80}},      {1, 1, 80, 80, {2, 1}, {1, 81}},
      {1, 1, 81, 80, {2, 1}, {2, 1}},        {3, 79, 2, 1, {3, 80}, {3, 80}},
      {3, 79, 2, 2, {4, 1}, {3, 81}},        {3, 79, 3, 2, {4, 1}, {4, 1}},
      {21, 3, 255, 255, {24, 18}, {24, 18}}, {21, 3, 255, 78, {22, 1}, {22, 1}},
      {2, 41, 120, 120, {4, 1}, {3, 81}},    {2, 41, 121, 120, {4, 1}, {4, 1}},
      {1, 68, 13, 13, {2, 1}, {1, 81}},      {1, 68, 0, 0, {1, 68}, {1, 68}},
  };
  for (const Case& c : cases) {
    LineEdit edit;
    edit.buffer.assign(c.length, 'x');
    edit.startRow = c.startRow;
    edit.startColumn = c.startColumn;
    const ScreenPlace cell = cellOf(edit, c.index, 80);
    const ScreenPlace cursor = cursorPlaceOf(edit, c.index, 80);
    const auto where = ::testing::Message() << "start " << c.startRow << "," << c.startColumn
                                            << " length " << c.length << " index " << c.index;
    EXPECT_EQ(cell.row, c.cell.row) << where;
    EXPECT_EQ(cell.column, c.cell.column) << where;
    EXPECT_EQ(cursor.row, c.cursor.row) << where;
    EXPECT_EQ(cursor.column, c.cursor.column) << where;
  }
}

}  // namespace
}  // namespace fattoriale
