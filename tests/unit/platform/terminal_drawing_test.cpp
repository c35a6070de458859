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

// Two terminal types apart from the program's own set: an xterm-like one,
// and one with nothing of it but an address, a region and an erase of its
// own, formatted here as an ADM-3A-like entry would.
std::string ownAddress(const std::string& capability, int first, int second) {
  return capability + std::to_string(first) + "," + std::to_string(second) + ";";
}
TerminalModes xtermLike() {
  TerminalModes modes;
  modes.keypadOn = "\x1b[?1h\x1b=";
  modes.keypadOff = "\x1b[?1l\x1b>";
  return modes;
}
TerminalModes ownForms() {
  TerminalModes modes;
  modes.format = &ownAddress;
  modes.cursorAddress = {ParameterString::Form::entry, "\x1b&"};
  modes.scrollRegion = {ParameterString::Form::entry, "\x1b%"};
  modes.cursorStyle = {ParameterString::Form::none, {}};
  modes.wrapOff.clear();
  modes.wrapOn.clear();
  modes.hideCursor.clear();
  modes.showCursor.clear();
  modes.keypadOn.clear();
  modes.keypadOff.clear();
  modes.lineFeed =
      "\x1b"
      "D";
  return modes;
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
      {"an xterm-like type", {40, 100}, 7, 1, xtermLike(), true},
      {"a type of its own forms", {25, 80}, 9, 30, ownForms(), false},
      {"its own forms, below the last row", {24, 80}, 24, 81, ownForms(), false},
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

// The entry's own forms in the hand-back: its region reset for the whole
// screen, its address of the exit row, its line feed below the last row.
TEST(CursorDrawing, TheHandBackIsInTheEntrysOwnForms) {
  CursorDrawing drawing({24, 80}, cp437Utf8, ownForms(), nullptr);
  std::string out;
  drawing.start(out);
  Screen screen;
  screen.setCursor(24, 81);
  drawing.draw(takeFrame(screen), {}, out);
  out.clear();
  drawing.handBack(takeFrame(screen), out);
  EXPECT_EQ(out,
            "\x1b%0,23;\x1b&23,0;\r\x1b"
            "D");
}

// The crash's fixed buffer takes whole sequences only: a keypad string far
// longer than any terminal type has is left out, and what follows it goes.
TEST(CursorDrawing, ACrashHandBackLeavesOutWholeWhatDoesNotFit) {
  TerminalModes modes;
  modes.keypadOff = std::string(1000, 'k');
  CursorDrawing drawing({10, 80}, cp437Utf8, modes, nullptr);
  std::string out;
  drawing.start(out);
  Screen screen;
  screen.setCursor(25, 2);
  drawing.draw(takeFrame(screen), {}, out);
  // Row 26 on a terminal of 10 rows: its last row, then 16 rows scrolled.
  std::string expected = "\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[10H";
  for (int r = 0; r < 16; ++r) expected += "\r\n";
  EXPECT_EQ(crashBytes(drawing), expected);
}

TEST(CrashBytes, TakesWholeSequencesUpToItsCapacity) {
  codes::CrashBytes bytes;
  const std::string half(codes::CrashBytes::capacity / 2, 'a');
  bytes.append(half);
  bytes.append(half + "b");  // one byte too many: left out whole
  bytes.append("\x1b[r");
  EXPECT_EQ(bytes.view(), half + "\x1b[r");
  bytes.append(std::string(codes::CrashBytes::capacity - bytes.size(), 'c'));
  EXPECT_EQ(bytes.size(), codes::CrashBytes::capacity);
}

// Lines end on a line of their own after a crash too.
TEST(LineDrawing, ACrashEndsTheLine) {
  LineDrawing drawing(cp437Utf8);
  EXPECT_EQ(crashBytes(drawing), "\r\n");
}

}  // namespace
}  // namespace fattoriale
