#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fattoriale {
namespace {

std::vector<std::string> leftRows(Screen& screen) {
  std::vector<std::string> rows;
  for (const Screen::Row& row : screen.takeScrolledOff()) {
    std::string text;
    for (const Cell& c : row) text.push_back(static_cast<char>(c.character));
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

// A clear lets the rows in use leave the window as scrolled rows do: down to
// the cursor's row (itself when the cursor stands past column 1) or to the
// last row with text, whichever is lower. A blank screen has none.
TEST(Screen, AClearLetsTheRowsInUseLeave) {
  const struct {
    const char* name;
    std::vector<int> textRows;
    int cursorRow;
    int cursorColumn;
    std::size_t leaving;
  } cases[] = {
      {"blank screen, cursor home", {}, 1, 1, 0},
      {"text on row 1, cursor at its end", {1}, 1, 20, 1},
      {"text above blank rows the cursor went past", {1}, 4, 1, 3},
      {"the cursor's row is blank past column 1 (blanks written)", {1}, 3, 6, 3},
      {"text below the cursor", {1, 9}, 2, 1, 9},
      {"the whole window", {24}, 24, 81, 24},
  };
  for (const auto& c : cases) {
    Screen screen;
    for (int r : c.textRows) screen.putRun(r, 1, "riga " + std::to_string(r));
    screen.setCursor(c.cursorRow, c.cursorColumn);
    screen.clear();
    const std::vector<std::string> left = leftRows(screen);
    EXPECT_EQ(left.size(), c.leaving) << c.name;
    for (int r : c.textRows) {
      if (static_cast<std::size_t>(r) <= left.size()) {
        EXPECT_EQ(left[static_cast<std::size_t>(r - 1)], "riga " + std::to_string(r)) << c.name;
      }
    }
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.text(1), std::string(80, ' '));
  }
}

TEST(Screen, ScrolledRowsComeBeforeTheRowsOfALaterClear) {
  Screen screen;
  for (int r = 1; r <= 24; ++r) screen.putRun(r, 1, "prima " + std::to_string(r));
  screen.scrollWindow();
  screen.putRun(24, 1, "dopo");
  screen.setCursor(24, 5);
  screen.clear();
  const std::vector<std::string> left = leftRows(screen);
  ASSERT_EQ(left.size(), 25u);
  EXPECT_EQ(left[0], "prima 1");
  EXPECT_EQ(left[1], "prima 2");
  EXPECT_EQ(left[23], "prima 24");
  EXPECT_EQ(left[24], "dopo");
}

// Each scroll moves the window's rows up one, leaves row 1 to the scrolled
// rows and blanks row 24; row 25 stays. Scroll counts past a whole window
// (and more) give the same rows as one at a time, and a clear after them
// lets the rows leave in their order on the screen.
TEST(Screen, ScrollsMoveTheWindowUpAndLeaveRow25) {
  // Row k of the text written: "riga k", and a bar in column 80 for the rows
  // written after a scroll, at the bottom of the window.
  const auto written = [](int k) {
    std::string text = "riga " + std::to_string(k);
    if (k > 24) text = text + std::string(79 - text.size(), ' ') + "|";
    return text;
  };
  for (const int scrolls : {1, 23, 24, 25, 50}) {
    Screen screen;
    screen.putRun(25, 1, "stato");
    for (int r = 1; r <= 24; ++r) screen.putRun(r, 1, written(r));
    for (int s = 0; s < scrolls; ++s) {
      screen.scrollWindow();
      EXPECT_EQ(screen.text(24), std::string(80, ' ')) << scrolls;
      screen.putRun(24, 1, "riga " + std::to_string(25 + s));
      screen.put(24, 80, '|');
      const std::vector<std::string> one = leftRows(screen);
      ASSERT_EQ(one.size(), 1u) << scrolls;
      EXPECT_EQ(one[0], written(s + 1)) << scrolls;
    }
    for (int r = 1; r <= 24; ++r) {
      std::string expected = written(r + scrolls);
      expected.resize(80, ' ');
      EXPECT_EQ(screen.text(r), expected) << scrolls << ", row " << r;
      EXPECT_EQ(screen.cell(r, 1).character, 'r') << scrolls << ", row " << r;
    }
    EXPECT_EQ(screen.text(25).substr(0, 6), "stato ");
    EXPECT_EQ(screen.scrollCount(), static_cast<std::uint64_t>(scrolls));

    screen.setCursor(24, 81);
    screen.clear();
    const std::vector<std::string> cleared = leftRows(screen);
    ASSERT_EQ(cleared.size(), 24u) << scrolls;
    for (int r = 1; r <= 24; ++r) {
      EXPECT_EQ(cleared[static_cast<std::size_t>(r - 1)], written(r + scrolls))
          << scrolls << ", row " << r;
    }
    // After the clear the window starts over: a write to row 1 is row 1.
    screen.putRun(1, 1, "nuova");
    EXPECT_EQ(screen.text(1).substr(0, 5), "nuova");
    EXPECT_EQ(screen.text(2), std::string(80, ' '));
  }
}

}  // namespace
}  // namespace fattoriale
