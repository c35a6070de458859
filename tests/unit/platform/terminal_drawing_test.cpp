#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "platform/cursor_drawing.h"
#include "platform/line_drawing.h"
#include "platform/reply_wait.h"

namespace fattoriale {
namespace {

std::string crashBytes(const TerminalDrawing& drawing) {
  codes::CrashBytes bytes;
  drawing.crashHandBack(bytes);
  return std::string(bytes.view());
}

// A crash hands the terminal back with the very bytes of the normal end,
// wherever the last showing left the cursor and whatever the terminal type
// can do, as long as nothing is left to draw of the screen itself.
TEST(CursorDrawing, ACrashHandsBackAsTheNormalEndDoes) {
  const struct {
    const char* name;
    TerminalSize size;
    int cursorRow;
    int cursorColumn;
    TerminalModes modes;
    bool asked;
  } cases[] = {
      {"home", {25, 80}, 1, 1, {}, false},
      {"mid-row", {25, 80}, 3, 12, {}, true},
      {"past the last row of 25", {25, 80}, 25, 12, {}, true},
      {"80x24, below its last row", {24, 80}, 24, 81, {}, false},
      {"an xterm-like type", {40, 100}, 7, 1, {"\x1b[?1h\x1b=", "\x1b[?1l\x1b>", true, true}, true},
      {"a type with nothing of it", {25, 80}, 9, 30, {"", "", false, false}, false},
  };
  for (const auto& c : cases) {
    ReplyWait replies;
    CursorDrawing drawing(c.size, cp437Utf8, c.modes, c.asked ? &replies : nullptr);
    std::string out;
    drawing.start(out);
    if (c.asked) replies.note({TerminalReply::Kind::cursorStyle, 2});
    Screen screen;
    screen.putRun(1, 1, "resta");
    screen.setCursor(c.cursorRow, c.cursorColumn);
    screen.setCursorShape(CursorShape::underline);
    const Frame frame = takeFrame(screen);
    drawing.draw(frame, {}, out);
    const std::string crash = crashBytes(drawing);
    out.clear();
    drawing.handBack(frame, out);
    EXPECT_EQ(crash, out) << c.name;
    EXPECT_EQ(out.find("\x1b[2 q") != std::string::npos, c.asked) << c.name;
  }
}

// The crash's fixed buffer holds the whole hand-back even for a keypad
// string far longer than any terminal type has: only that string is cut.
TEST(CursorDrawing, ACrashHandBackFitsItsBufferWhateverTheKeypadString) {
  TerminalModes modes;
  modes.keypadOff = std::string(1000, 'k');
  CursorDrawing drawing({10, 80}, cp437Utf8, modes, nullptr);
  std::string out;
  drawing.start(out);
  Screen screen;
  screen.setCursor(25, 2);
  drawing.draw(takeFrame(screen), {}, out);
  // Row 26 on a terminal of 10 rows: its last row, then 16 rows scrolled.
  std::string expected = "\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h";
  expected += std::string(codes::CrashBytes::longestKeypadOff, 'k');
  expected += "\x1b[10H";
  for (int r = 0; r < 16; ++r) expected += "\r\n";
  EXPECT_EQ(crashBytes(drawing), expected);
}

// Lines end on a line of their own after a crash too.
TEST(LineDrawing, ACrashEndsTheLine) {
  LineDrawing drawing(cp437Utf8);
  EXPECT_EQ(crashBytes(drawing), "\r\n");
}

}  // namespace
}  // namespace fattoriale
