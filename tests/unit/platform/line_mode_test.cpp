#include "platform/line_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_harness.h"
#include "platform/charset.h"

namespace fattoriale {
namespace {

// A terminal that cannot move its cursor: it prints, goes back one column on
// BS, to column 1 on CR, down on LF, and rings on BEL. Any other control
// byte, an escape sequence above all, fails the test.
struct Teletype {
  std::vector<std::string> lines{""};
  std::size_t column = 0;
  int bells = 0;

  void apply(std::string_view bytes) {
    for (char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\r') {
        column = 0;
      } else if (c == '\n') {
        lines.emplace_back();
        column = 0;
      } else if (c == '\b') {
        if (column > 0) --column;
      } else if (c == '\a') {
        ++bells;
      } else if (byte < 0x20 || byte == 0x7F) {
        ADD_FAILURE() << "control byte " << int{byte};
      } else {
        std::string& line = lines.back();
        if (line.size() <= column) line.resize(column + 1, ' ');
        line[column++] = c;
      }
    }
  }
  // The lines as a person reads them: trailing blanks do not show.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    for (std::string line : lines) {
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(line);
    }
    return out;
  }
};

// The console on a screen model, as the program drives it; each showing
// presents the screen with the rows the console handed over since the last.
struct Shown {
  std::string show() {
    run.console.flush();
    ScrolledRows scrolled;
    for (const Screen::Row& row : run.device.rowsHandedOver) scrolled.keep(row);
    run.device.rowsHandedOver.clear();
    std::string out;
    presentLines(view, takeFrame(run.screen), scrolled, out);
    teletype.apply(out);
    return out;
  }
  harness::ConsoleHarness run;
  LineView view;
  Teletype teletype;
};

void write(Shown& shown, std::string_view text) {
  shown.run.console.writeChars(text);
}
void lineEnd(Shown& shown) {
  shown.run.console.advanceLine();
}

constexpr std::string_view prompt = "introduci N: ";

TEST(LineMode, RowsGoOutOnceTheOutputHasGonePastThem) {
  Shown shown;
  write(shown, prompt);
  EXPECT_EQ(shown.show(), prompt);  // as far as the cursor, its blank too
  write(shown, "5");
  EXPECT_EQ(shown.show(), "5");
  lineEnd(shown);
  lineEnd(shown);
  lineEnd(shown);
  write(shown, "N! = 120 ");
  lineEnd(shown);
  EXPECT_EQ(shown.show(), "\r\n\r\n\r\nN! = 120\r\n");
  EXPECT_EQ(shown.show(), "");
  EXPECT_EQ(shown.teletype.shown(),
            (std::vector<std::string>{"introduci N: 5", "", "", "N! = 120", ""}));
}

TEST(LineMode, ATypedCharacterTakenBackIsBackspaceBlankBackspace) {
  Shown shown;
  Screen& screen = shown.run.screen;
  write(shown, prompt);
  write(shown, "123");
  shown.show();
  screen.put(1, 16, ' ');  // Backspace
  screen.setCursor(1, 16);
  EXPECT_EQ(shown.show(), "\b \b");
  screen.putRun(1, 14, "  ");  // Esc: the whole line
  screen.setCursor(1, 14);
  EXPECT_EQ(shown.show(), "\b \b\b \b");
  write(shown, "7");
  EXPECT_EQ(shown.show(), "7");
  EXPECT_EQ(shown.teletype.shown(), std::vector<std::string>{"introduci N: 7"});
}

TEST(LineMode, ScrolledAndClearedRowsComeOutInOrderOnce) {
  Shown shown;
  std::vector<std::string> expected;
  const std::vector<int> showEvery = {1, 7, 30, 2, 100, 24, 25};
  std::size_t next = 0;
  int untilShow = showEvery[0];
  for (int line = 1; line <= 300; ++line) {
    const std::string text = "riga " + std::to_string(line);
    write(shown, text);
    if (line % 4 == 0) shown.show();
    write(shown, " di seguito");
    expected.push_back(text + " di seguito");
    lineEnd(shown);
    if (line == 150) {
      // A clear: the rows in use leave for good; the next screen follows.
      shown.run.console.clearScreen();
    }
    if (--untilShow == 0) {
      shown.show();
      untilShow = showEvery[++next % showEvery.size()];
    }
  }
  write(shown, " ? ");
  shown.show();
  expected.push_back(" ?");
  EXPECT_EQ(shown.teletype.shown(), expected);
}

TEST(LineMode, ATypedLineTakenBackOverTheEndOfARowShowsItsRowAgain) {
  Shown shown;
  Screen& screen = shown.run.screen;
  write(shown, std::string(76, 'p'));
  write(shown, "1234");  // row 1 full
  shown.show();
  screen.put(2, 1, '5');
  screen.setCursor(2, 2);
  shown.show();
  // Backspace twice: the 5, then the 4 on the row already ended.
  screen.put(2, 1, ' ');
  screen.setCursor(1, 81);
  shown.show();
  screen.put(1, 80, ' ');
  screen.setCursor(1, 80);
  shown.show();
  write(shown, "9");
  lineEnd(shown);
  shown.show();
  const std::vector<std::string> lines = shown.teletype.shown();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(76, 'p') + "1234");
  EXPECT_EQ(lines[lines.size() - 2], std::string(76, 'p') + "1239");
  EXPECT_EQ(lines.back(), "");
}

TEST(LineMode, BeepsLeavingAndComingBack) {
  Shown shown;
  Screen& screen = shown.run.screen;
  write(shown, prompt);
  write(shown, "12");
  screen.beep();
  screen.beep();
  EXPECT_EQ(shown.show(), std::string(prompt) + "12\a\a");
  EXPECT_EQ(shown.teletype.bells, 2);

  // A stop: the line is ended for the shell, then shown again from its start.
  std::string out;
  handBackLines(shown.view, out);
  EXPECT_EQ(out, "\r\n");
  shown.teletype.apply(out);
  restartLines(shown.view, takeFrame(screen));
  EXPECT_EQ(shown.show(), std::string(prompt) + "12");
  write(shown, "3");
  lineEnd(shown);
  shown.show();
  EXPECT_EQ(shown.teletype.shown(),
            (std::vector<std::string>{"introduci N: 12", "introduci N: 123", ""}));

  // Nothing on the current line: nothing to end.
  out.clear();
  handBackLines(shown.view, out);
  EXPECT_EQ(out, "");
}

TEST(LineMode, TextInTheTerminalsCharacterSet) {
  const Charset latin1 = Charset::named("ISO-8859-1");
  Shown shown;
  shown.view.glyphs = &latin1.glyphs();
  write(shown, "25! \x8a il seguente \xc4\xdb");
  lineEnd(shown);
  EXPECT_EQ(shown.show(), "25! \xe8 il seguente -#\r\n");
}

TEST(LineMode, WhichTerminalsCannotMoveTheCursor) {
  EXPECT_TRUE(cannotMoveCursor(nullptr));
  EXPECT_TRUE(cannotMoveCursor(""));
  EXPECT_TRUE(cannotMoveCursor("dumb"));
  for (const char* term :
       {"xterm", "xterm-256color", "tmux-256color", "screen", "linux", "vt100"}) {
    EXPECT_FALSE(cannotMoveCursor(term)) << term;
  }
}

TEST(LineMode, KeysThatWouldMoveTheCursorOnlyBeep) {
  constexpr KeyModifiers ctrl{true, false, false};
  const KeyEvent beeps = extendedKey(scan::up);
  for (const KeyEvent& key :
       {extendedKey(scan::left), extendedKey(scan::right), extendedKey(scan::home),
        extendedKey(scan::end), extendedKey(scan::ctrlLeft, ctrl),
        extendedKey(scan::ctrlRight, ctrl), characterKey(2, ctrl), characterKey(6, ctrl),
        characterKey(11, ctrl), characterKey(14, ctrl), characterKey(29, ctrl)}) {
    EXPECT_EQ(withoutCursorMoves(key), beeps) << int{key.code};
  }
  for (const KeyEvent& key :
       {characterKey('a'), characterKey(8), characterKey(8, ctrl), characterKey(13),
        characterKey(27), characterKey(21, ctrl), characterKey(3, ctrl), characterKey(9),
        extendedKey(scan::scrollLock, ctrl), extendedKey(scan::del), extendedKey(scan::insert),
        extendedKey(scan::f1), extendedKey(scan::up)}) {
    EXPECT_EQ(withoutCursorMoves(key), key) << int{key.code};
  }
}

}  // namespace
}  // namespace fattoriale
