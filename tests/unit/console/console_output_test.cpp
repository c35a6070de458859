/*
 * Drives Console through small print sequences and checks where the characters land. With output
 * on the console, the tests read rows, cells, cursor and scroll count from the screen model; with
 * redirected output, they read the bytes the fake device collected. Both modes share the rule that
 * an item too long for the rest of an 80-column line starts a new one, but only the screen breaks
 * items longer than 80. Two tables hold the placement cases, and single tests cover scrolling,
 * start-up, showings and write boundaries.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console_harness.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

// Short names for the tables: stay leaves the cursor right after the item, end adds a line end
// after it.
constexpr LineEnd stay = LineEnd::stay;
constexpr LineEnd end = LineEnd::end;

std::string times(std::size_t n, char c) {
  // Round brackets pick the count-and-character constructor; braces would be read as a list of
  // characters.
  return std::string(n, c);
}

std::string repeat(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// One print sequence and the screen it must leave. Rows past the end of the list are not checked,
// so a closing "" entry is there to prove that the row below stayed empty.
struct LayoutCase {
  const char* name;
  std::function<void(Console&)> print;
  std::vector<std::string> rows;  // rows 1.. with trailing blanks removed
  int cursorRow;
  // May be 81: column 80 is written, but the move to the next row waits for the next output.
  int cursorColumn;
};

TEST(ConsoleLayout, ItemsLandWhereTheRowRulesSay) {
  const LayoutCase cases[] = {
      {"80 characters and a line end fill one row, no empty row after",
       [](Console& c) {
         // The 80th character leaves the cursor pending at column 81. The line end uses up that
         // pending move instead of adding a second one, so "b" lands in row 2 and not in row 3.
         c.printText(times(80, 'a'), end);
         c.printText("b", stay);
       },
       {times(80, 'a'), "b"},
       2,
       2},
      {"7 characters at column 74 end in column 80 and stay",
       [](Console& c) {
         // 73 + 7 = 80, an exact fit. One more character in front, as in the next case, makes 81
         // and moves the whole item down.
         c.printText(times(73, 'x'), stay);
         c.printText("1234567", stay);
       },
       {times(73, 'x') + "1234567", ""},
       1,
       81},
      {"7 characters at column 75 go to the next row",
       [](Console& c) {
         c.printText(times(74, 'x'), stay);
         c.printText("1234567", stay);
       },
       {times(74, 'x'), "1234567"},
       2,
       8},
      {"number at column 77 goes to the next row with its blank",
       [](Console& c) {
         // The number is five characters wide, " 123 ", since its trailing blank counts in the fit
         // check: 76 + 5 = 81 is too long. In row 2 it fills columns 1 to 5, which leaves the
         // cursor at 6; the row text shows no trailing blank because row() trims it.
         c.printText(times(76, 'x'), stay);
         c.printNumber(123, stay);
       },
       {times(76, 'x'), " 123"},
       2,
       6},
      {"number at column 76 stays and ends in column 80",
       [](Console& c) {
         c.printText(times(75, 'x'), stay);
         c.printNumber(123, stay);
       },
       {times(75, 'x') + " 123", ""},
       1,
       81},
      {"empty text at the pending position changes nothing",
       [](Console& c) {
         c.printText(times(80, 'a'), stay);
         c.printText("", stay);
       },
       {times(80, 'a'), ""},
       1,
       81},
      {"empty text with a line end only ends the line",
       [](Console& c) {
         // The first item leaves the move to row 2 pending, and the empty item's line end carries
         // it out. "b" therefore starts row 2, with no blank row between.
         c.printText(times(80, 'a'), stay);
         c.printText("", end);
         c.printText("b", stay);
       },
       {times(80, 'a'), "b", ""},
       2,
       2},
      {"empty text with a line end at column 1 is a bare line end",
       [](Console& c) {
         c.printText("", end);
         c.printText("", end);
         c.printText("b", stay);
       },
       {"", "", "b"},
       3,
       2},
      {"a character after a full row starts the next row",
       [](Console& c) {
         c.printText(times(80, 'a'), stay);
         c.printText("b", stay);
       },
       {times(80, 'a'), "b"},
       2,
       2},
      {"eleven 7-character items fill 77 columns, the twelfth starts a row",
       [](Console& c) {
         // 11 * 7 = 77, so three columns remain and the twelfth item moves down whole.
         for (int i = 0; i < 12; ++i) c.printText("abcdefg", stay);
       },
       {repeat("abcdefg", 11), "abcdefg"},
       2,
       8},
      {"an item longer than 80 at column 1 is broken at column 80",
       [](Console& c) { c.printText(times(85, 'y'), stay); },
       {times(80, 'y'), times(5, 'y')},
       2,
       6},
      {"an item longer than 80 elsewhere starts a row and is broken there",
       [](Console& c) {
         // The long item leaves "ab" alone in row 1, fills row 2 with 80 characters and puts 5 in
         // row 3; the line end then moves to row 4.
         c.printText("ab", stay);
         c.printText(times(85, 'y'), end);
       },
       {"ab", times(80, 'y'), times(5, 'y'), ""},
       4,
       1},
      {"printNumber with a line end, negative and fractional",
       [](Console& c) {
         // A negative number has its sign where a positive one has a blank, and no zero before the
         // point. The second number takes 1 + 16 + 1 = 18 columns, so the cursor ends at 19.
         c.printNumber(-0.25, end);
         c.printNumber(6402373705728000, stay);
       },
       {"-.25", " 6402373705728000"},
       2,
       19},
      {"printSpaces of 0 writes nothing",
       [](Console& c) {
         c.printText("ab", stay);
         c.printSpaces(0);
         c.printText("c", stay);
       },
       {"abc"},
       1,
       4},
      {"printSpaces of 85 writes 5 blanks",
       [](Console& c) {
         c.printText("ab", stay);
         // The count is taken modulo 80: 85 leaves 5, and 32767 - 409 * 80 leaves 47 in the case
         // further down.
         c.printSpaces(85);
         c.printText("c", stay);
       },
       {"ab     c"},
       1,
       9},
      {"printSpaces of a negative count writes nothing",
       [](Console& c) {
         c.printText("ab", stay);
         // Negative counts must not go through the modulo as if they were positive; -32768 is the
         // lowest 16-bit value.
         c.printSpaces(-3);
         c.printSpaces(-32768);
         c.printText("c", stay);
       },
       {"abc"},
       1,
       4},
      {"printSpaces of 32767 writes 47 blanks",
       [](Console& c) {
         c.printSpaces(32767);
         c.printText("c", stay);
       },
       {times(47, ' ') + "c"},
       1,
       49},
      {"printSpaces of 5 at column 79 wraps with no fit check",
       [](Console& c) {
         // Two blanks fill columns 79 and 80 and three go on in row 2, so the cursor ends at
         // column 4. A text item of five characters would have moved down whole and ended at
         // column 6.
         c.printText(times(78, 'x'), stay);
         c.printSpaces(5);
       },
       {times(78, 'x'), ""},
       2,
       4},
      {"writeChars at the pending position goes on in the next row",
       [](Console& c) {
         c.printText(times(80, 'a'), stay);
         c.writeChars("*Break*");
       },
       {times(80, 'a'), "*Break*"},
       2,
       8},
  };
  for (const LayoutCase& c : cases) {
    // A fresh harness for each case, so that no cursor or row carries over from the one before.
    // The checks are EXPECT, not ASSERT, so one failing case does not hide the rest.
    ConsoleHarness h;
    c.print(h.console);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(h.row(static_cast<int>(r) + 1), c.rows[r]) << c.name << ", row " << r + 1;
    }
    EXPECT_EQ(h.screen.cursorRow(), c.cursorRow) << c.name;
    EXPECT_EQ(h.screen.cursorColumn(), c.cursorColumn) << c.name;
  }
}

TEST(ConsoleLayout, EveryCellIsWrittenWithAttribute7) {
  ConsoleHarness h;
  h.console.printText("\x82\x85\x8a", stay);  // é à è as code page 437 bytes
  // The extra parentheses are needed: the preprocessor does not see braces as grouping and would
  // split the macro argument at the comma.
  EXPECT_EQ(h.screen.cell(1, 1), (Cell{130, 7}));
  EXPECT_EQ(h.screen.cell(1, 2), (Cell{133, 7}));
  EXPECT_EQ(h.screen.cell(1, 3), (Cell{138, 7}));
}

TEST(ConsoleLayout, TheWindowScrollsAndRow25StaysPut) {
  ConsoleHarness h;
  // Written straight to the screen model, because console output stays within rows 1 to 24.
  h.screen.putRun(25, 1, "riga di stato");
  // The line end after r24 scrolls the window once: r1 leaves, r2 to r24 move up to rows 1 to 23,
  // and row 24 is left empty for the cursor.
  for (int i = 1; i <= 24; ++i) h.console.printText("r" + std::to_string(i), end);
  EXPECT_EQ(h.row(1), "r2");
  EXPECT_EQ(h.row(23), "r24");
  EXPECT_EQ(h.row(24), "");
  EXPECT_EQ(h.row(25), "riga di stato");
  EXPECT_EQ(h.screen.cursorRow(), 24);
  EXPECT_EQ(h.screen.cursorColumn(), 1);

  // Long output never reaches row 25, and a broken item scrolls too.
  for (int i = 0; i < 50; ++i) h.console.printText(times(170, 'q'), stay);
  EXPECT_EQ(h.row(25), "riga di stato");
  EXPECT_EQ(h.row(23), times(80, 'q'));
  EXPECT_EQ(h.row(24), times(10, 'q'));
  EXPECT_LE(h.screen.cursorRow(), 24);
}

TEST(ConsoleLayout, ClearScreenBlanksAll25RowsAndHomesTheCursor) {
  ConsoleHarness h;
  h.screen.putRun(25, 1, "riga di stato");
  h.console.printText(times(200, 'k'), stay);
  h.console.clearScreen();
  // text() gives the full 80 columns untrimmed, hence the comparison with 80 blanks. Row 25 is
  // included: unlike scrolling, a clear wipes it too.
  for (int r = 1; r <= Screen::rows; ++r) EXPECT_EQ(h.screen.text(r), times(80, ' ')) << r;
  EXPECT_EQ(h.screen.cursorRow(), 1);
  EXPECT_EQ(h.screen.cursorColumn(), 1);
  EXPECT_TRUE(h.device.output.empty());
}

TEST(ConsoleStart, ACursorFoundOnRow25MovesToRow24AndTheWindowScrolls) {
  // Built by hand because the harness constructs its Console on an empty screen, while here the
  // screen must be filled and the cursor placed first. The constructor alone does the move;
  // nothing is printed before the checks.
  Screen screen;
  screen.putRun(1, 1, "first");
  screen.putRun(24, 1, "last of the window");
  screen.putRun(25, 1, "bottom");
  screen.setCursor(25, 10);
  KeyQueue keys;
  harness::FakeDevice device;
  Console console(screen, keys, device);
  EXPECT_EQ(screen.text(1), times(80, ' '));
  EXPECT_EQ(screen.text(23).substr(0, 18), "last of the window");
  EXPECT_EQ(screen.text(24), times(80, ' '));
  EXPECT_EQ(screen.text(25).substr(0, 6), "bottom");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 10);
}

TEST(ConsoleStart, KeepsTheScreenAndCursorItFinds) {
  Screen screen;
  screen.putRun(3, 1, "shell");
  screen.setCursor(4, 1);
  KeyQueue keys;
  harness::FakeDevice device;
  Console console(screen, keys, device);
  console.printText("x", stay);
  EXPECT_EQ(screen.text(3).substr(0, 5), "shell");
  EXPECT_EQ(screen.text(4).substr(0, 1), "x");
}

TEST(ConsoleProgress, PrintItemsAskForAShowingOnlyOnTheConsole) {
  ConsoleHarness onScreen;
  std::vector<PresentReason> reasons;
  onScreen.device.onPresent = [&](const Screen&, PresentReason r) { reasons.push_back(r); };
  onScreen.console.printText("a", stay);
  onScreen.console.printNumber(1, end);
  onScreen.console.flush();
  EXPECT_EQ(reasons,
            (std::vector{PresentReason::progress, PresentReason::progress, PresentReason::now}));

  // The first argument redirects output; input stays on the console.
  ConsoleHarness redirected(false, true);
  redirected.console.printText("a", end);
  EXPECT_EQ(redirected.device.presents, 0);
}

// The device only reads the screen: the rows that leave the window reach it
// once each, oldest first, with the showings; a clear sends the rows in use
// after them (not the cursor's empty row below the last line).
TEST(ConsoleProgress, HandsEachRowThatLeavesTheWindowOverOnce) {
  ConsoleHarness h;
  for (int line = 1; line <= 30; ++line) h.console.printText("L" + std::to_string(line), end);
  h.console.flush();
  h.console.clearScreen();
  h.console.flush();
  const auto text = [](const Screen::Row& row) {
    std::string s;
    for (const Cell& cell : row) s.push_back(static_cast<char>(cell.character));
    // Cuts the 80-cell row at its first blank, which leaves just the label, such as "L7".
    return s.substr(0, s.find(' '));
  };
  std::vector<std::string> expected;
  for (int line = 1; line <= 30; ++line) expected.push_back("L" + std::to_string(line));
  std::vector<std::string> got;
  for (const Screen::Row& row : h.device.rowsHandedOver) got.push_back(text(row));
  EXPECT_EQ(got, expected);
}

// The listing prints 11 items to a row: the device is asked once per row
// that output reaches, also when the rows come by scrolling on row 24.
TEST(ConsoleProgress, OutputThatGoesOnIsOfferedOncePerRow) {
  ConsoleHarness h;
  int offers = 0;
  h.device.onPresent = [&](const Screen&, PresentReason r) {
    // Adds 1 for a progress showing and 0 for any other reason.
    offers += r == PresentReason::progress;
  };
  for (int row = 0; row < 30; ++row) {
    for (int item = 0; item < 11; ++item) h.console.printText("1234567", stay);
  }
  EXPECT_EQ(offers, 30);
  EXPECT_EQ(h.screen.cursorRow(), 24);
  // Rows 1 to 24 fill without scrolling; rows 25 to 30 need one scroll each.
  EXPECT_EQ(h.screen.scrollCount(), 6u);
}

// Compared byte for byte, so unlike the screen table it also pins down trailing blanks and each 13
// 10 pair.
struct StreamCase {
  const char* name;
  std::function<void(Console&)> print;
  std::string bytes;
};

TEST(RedirectedOutput, ItemsGoOutAsBytesWithCrLfAndTheStreamColumn) {
  const StreamCase cases[] = {
      {"a line end is 13 10", [](Console& c) { c.printText("N! =", end); }, "N! =\r\n"},
      {"the fit check counts the stream's own column",
       [](Console& c) {
         c.printText(times(76, 'x'), stay);
         c.printNumber(123, stay);
       },
       times(76, 'x') + "\r\n 123 "},
      {"an item that fits exactly stays",
       [](Console& c) {
         c.printText(times(75, 'x'), stay);
         c.printNumber(123, end);
       },
       times(75, 'x') + " 123 \r\n"},
      {"80 characters and a line end make one line",
       [](Console& c) {
         c.printText(times(80, 'a'), end);
         c.printText("b", stay);
       },
       times(80, 'a') + "\r\nb"},
      {"nothing is broken at column 80", [](Console& c) { c.printText(times(100, 'y'), end); },
       times(100, 'y') + "\r\n"},
      {"after a long item nothing more fits on its line",
       [](Console& c) {
         c.printText(times(100, 'y'), stay);
         c.printText("", stay);
         c.printText("a", stay);
       },
       times(100, 'y') + "\r\na"},
      {"the stream column survives clearScreen, which writes nothing",
       [](Console& c) {
         // 3 + 78 = 81, so a new line comes first. Had the clear reset the column to 1, the z's
         // would follow "abc" directly.
         c.printText("abc", stay);
         c.clearScreen();
         c.printText(times(78, 'z'), stay);
       },
       "abc\r\n" + times(78, 'z')},
      {"printSpaces writes its blanks with no fit check",
       [](Console& c) {
         // 85 gives 5 blanks again, which take the line to 83 characters without a break; "w" then
         // no longer fits and starts a new line.
         c.printText(times(78, 'x'), stay);
         c.printSpaces(85);
         c.printText("w", stay);
       },
       times(78, 'x') + "     \r\nw"},
      {"code page 437 letters are single bytes",
       [](Console& c) { c.printText("! \x8a il seguente:", end); }, "! \x8a il seguente:\r\n"},
  };
  for (const StreamCase& c : cases) {
    ConsoleHarness h(false, true);
    c.print(h.console);
    EXPECT_EQ(h.device.output, c.bytes) << c.name;
    EXPECT_EQ(h.row(1), "") << c.name << ": the screen is not written";
  }
}

TEST(RedirectedOutput, ItemsReachTheDeviceWhole) {
  // Keeps each write as its own entry. FakeDevice joins them into one string, which could not show
  // whether an item was sent in pieces.
  struct CountingDevice final : ConsoleDevice {
    std::vector<std::string> writes;
    bool outputIsConsole() const override { return false; }
    bool inputIsConsole() const override { return true; }
    void writeOutput(std::string_view bytes) override { writes.emplace_back(bytes); }
    InputByte readInputByte() override { return {InputByte::State::ended}; }
    void present(const Screen&, ScrolledRows, PresentReason) override {}
  };
  Screen screen;
  KeyQueue keys;
  CountingDevice device;
  Console console(screen, keys, device);
  console.printText("numero di cifre di", stay);
  console.printNumber(26, end);
  // The number goes out with both its blanks in one write, and the line end follows as a separate
  // one.
  EXPECT_EQ(device.writes, (std::vector<std::string>{"numero di cifre di", " 26 ", "\r\n"}));
}

}  // namespace
}  // namespace fattoriale
