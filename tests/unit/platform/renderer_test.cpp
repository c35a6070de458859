#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "platform/screen_codes.h"
#include "platform/terminal_codes.h"

namespace fattoriale {
namespace {

// The sequences a small terminal understands: the ANSI ones that
// terminal-notes measured in tmux, or those of a VT52 or an ADM-3A, as their
// manuals give them.
enum class Dialect {
  ansi,          // no wrap once ESC[?7l came, DECSTBM homing the cursor, DECSCUSR, DECTCEM
  ansiWrapping,  // the same without DECAWM: wraps at once, and scrolls in the region's last cell
  vt52,          // ESC Y r c, ESC K, ESC H, ESC J, ESC = / ESC >; no wrap, no region
  adm3a,  // ESC = r c, ^Z clears; no erase; wraps at once, and scrolls in the bottom-right cell
};

// A small terminal that understands exactly the sequences its dialect has:
// line feeds at the bottom of a region starting at row 1 (or of the screen)
// feed the scrollback; the cursor style query and the device attributes
// query are noted. Anything else fails the test.
class FakeTerminal {
 public:
  FakeTerminal(int rows, int columns, Dialect dialect = Dialect::ansi)
      : rows_(rows), columns_(columns), bottom_(rows), dialect_(dialect) {
    screen.assign(static_cast<std::size_t>(rows),
                  std::u32string(static_cast<std::size_t>(columns), U'#'));
    wrap = dialect != Dialect::vt52;
  }
  bool ansiLike() const { return dialect_ == Dialect::ansi || dialect_ == Dialect::ansiWrapping; }
  bool wrapsAtOnce() const {
    return dialect_ == Dialect::ansiWrapping || dialect_ == Dialect::adm3a;
  }

  void apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = ansiLike() ? escape(bytes, i) : shortEscape(bytes, i);
      } else if (c == '\r') {
        column = 1;
        ++i;
      } else if (c == '\n') {
        lineFeed();
        ++i;
      } else if (c == '\a') {
        ++bells;
        ++i;
      } else if (c == 0x1a && dialect_ == Dialect::adm3a) {
        row_ = column = 1;
        eraseBelow();
        ++clears;
        ++i;
      } else if (c < 0x20 || c == 0x7f) {
        ADD_FAILURE() << "control byte " << int{c};
        ++i;
      } else {
        i = printable(bytes, i);
      }
    }
  }

  std::u32string row(int r) const { return screen[static_cast<std::size_t>(r - 1)]; }

  std::vector<std::u32string> screen;
  std::vector<std::u32string> history;
  int row_ = 1;
  int column = 1;
  bool wrap = true;
  bool cursorVisible = true;
  int cursorStyle = 0;
  bool keypadApplication = false;
  bool cursorKeysApplication = false;
  int bells = 0;
  int clears = 0;
  int cursorStyleQueries = 0;
  int attributeQueries = 0;

 private:
  std::size_t escape(std::string_view b, std::size_t i) {
    if (i + 1 < b.size() && (b[i + 1] == '=' || b[i + 1] == '>')) {
      keypadApplication = b[i + 1] == '=';
      return i + 2;
    }
    if (b.substr(i).starts_with(codes::askCursorStyle)) {
      ++cursorStyleQueries;
      return i + codes::askCursorStyle.size();
    }
    if (i + 1 >= b.size() || b[i + 1] != '[') {
      ADD_FAILURE() << "ESC without [";
      return i + 1;
    }
    std::size_t j = i + 2;
    std::string params;
    while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';' || b[j] == '?'))
      params += b[j++];
    std::string intermediate;
    while (j < b.size() && b[j] == ' ') intermediate += b[j++];
    if (j == b.size()) {
      ADD_FAILURE() << "cut sequence";
      return j;
    }
    const char final = b[j];
    const std::vector<int> p = numbers(params);
    const auto at = [&](std::size_t k, int otherwise) {
      return k < p.size() && p[k] != 0 ? p[k] : otherwise;
    };
    if (final == 'H' && intermediate.empty() && params.find('?') == std::string::npos) {
      row_ = std::min(at(0, 1), rows_);
      column = std::min(at(1, 1), columns_);
    } else if (final == 'K' && params.empty()) {
      eraseRight();
    } else if (final == 'J' && params == "2") {
      for (auto& r : screen) r.assign(static_cast<std::size_t>(columns_), U' ');
      ++clears;
    } else if (final == 'r' && params.find('?') == std::string::npos) {
      top_ = at(0, 1);
      bottom_ = at(1, rows_);
      row_ = 1;
      column = 1;
    } else if ((final == 'h' || final == 'l') && ((params == "?7" && dialect_ == Dialect::ansi) ||
                                                  params == "?25" || params == "?1")) {
      bool& mode = params == "?7" ? wrap : params == "?25" ? cursorVisible : cursorKeysApplication;
      mode = final == 'h';
    } else if (final == 'q' && intermediate == " ") {
      cursorStyle = at(0, 0);
    } else if (final == 'c' && params.empty() && intermediate.empty()) {
      ++attributeQueries;
    } else {
      ADD_FAILURE() << "unexpected sequence ESC[" << params << intermediate << final;
    }
    return j + 1;
  }

  // The VT52's and the ADM-3A's: ESC and one letter, the cursor address
  // with its row and column as bytes from 32 up.
  std::size_t shortEscape(std::string_view b, std::size_t i) {
    const char address = dialect_ == Dialect::vt52 ? 'Y' : '=';
    if (i + 1 >= b.size()) {
      ADD_FAILURE() << "cut sequence";
      return b.size();
    }
    const char letter = b[i + 1];
    if (letter == address) {
      if (i + 3 >= b.size()) {
        ADD_FAILURE() << "cut cursor address";
        return b.size();
      }
      row_ = std::min(b[i + 2] - ' ' + 1, rows_);
      column = std::min(b[i + 3] - ' ' + 1, columns_);
      return i + 4;
    }
    if (dialect_ == Dialect::vt52 && letter == 'K') {
      eraseRight();
    } else if (dialect_ == Dialect::vt52 && letter == 'H') {
      row_ = column = 1;
    } else if (dialect_ == Dialect::vt52 && letter == 'J') {
      eraseBelow();
      ++clears;
    } else if (dialect_ == Dialect::vt52 && (letter == '=' || letter == '>')) {
      keypadApplication = letter == '=';
    } else {
      ADD_FAILURE() << "unexpected sequence ESC " << letter;
    }
    return i + 2;
  }

  void eraseRight() {
    for (int c = column; c <= columns_; ++c)
      screen[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(c - 1)] = U' ';
  }

  // From the cursor to the end of the screen.
  void eraseBelow() {
    eraseRight();
    for (int r = row_ + 1; r <= rows_; ++r)
      screen[static_cast<std::size_t>(r - 1)].assign(static_cast<std::size_t>(columns_), U' ');
  }

  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> p;
    int value = 0;
    for (char c : params) {
      if (c == ';') {
        p.push_back(value);
        value = 0;
      } else if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
      }
    }
    p.push_back(value);
    return p;
  }

  std::size_t printable(std::string_view b, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(b[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(b[i + k]) & 0x3Fu);
    if (wrap && dialect_ == Dialect::ansi) ADD_FAILURE() << "text written while the terminal wraps";
    screen[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column - 1)] = c;
    if (column < columns_) {
      ++column;
    } else if (wrapsAtOnce()) {
      // The cursor goes to the next row at once; from the last row, or the
      // region's, that scrolls.
      if (row_ == rows_ || row_ == bottom_) ADD_FAILURE() << "a last cell written: it scrolls";
      column = 1;
      lineFeed();
    }
    return i + length;
  }

  void lineFeed() {
    if (row_ != bottom_) {
      if (row_ < rows_) ++row_;
      return;
    }
    if (top_ == 1) history.push_back(screen[0]);
    screen.erase(screen.begin() + (top_ - 1));
    screen.insert(screen.begin() + (bottom_ - 1),
                  std::u32string(static_cast<std::size_t>(columns_), U' '));
  }

  int rows_;
  int columns_;
  int top_ = 1;
  int bottom_;
  Dialect dialect_;
};

std::u32string u32(std::string_view ascii, int width) {
  std::u32string s(ascii.begin(), ascii.end());
  s.resize(static_cast<std::size_t>(width), U' ');
  return s;
}

std::u32string rowText(const Screen::Row& row, int width) {
  std::u32string s;
  for (int c = 0; c < std::min(width, Screen::columns); ++c) {
    s.push_back(cp437CodePoints[row[static_cast<std::size_t>(c)].character]);
  }
  s.resize(static_cast<std::size_t>(width), U' ');
  return s;
}

std::string ascii(const std::u32string& s) {
  std::string a;
  for (char32_t c : s) a.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return a;
}

// The cursor addresses of a VT52 and of an ADM-3A as their manuals give
// them: a letter, then the row and the column as bytes from 32 up.
std::string shortAddress(char letter, int row, int column) {
  return {'\x1b', letter, static_cast<char>(' ' + row), static_cast<char>(' ' + column)};
}
std::string vt52Address(const std::string&, int row, int column) {
  return shortAddress('Y', row, column);
}
std::string adm3aAddress(const std::string&, int row, int column) {
  return shortAddress('=', row, column);
}

// What the renderer takes from each dialect's entry: the program's own set
// for ANSI; the VT52 and the ADM-3A have no scroll region, no cursor styles
// and no way to hide the cursor; the ADM-3A no erase and no keypad mode,
// and it wraps at the last column.
TerminalModes modesOf(Dialect dialect) {
  TerminalModes modes;
  if (dialect == Dialect::ansi) return modes;
  modes.wrapOff.clear();
  modes.wrapOn.clear();
  if (dialect == Dialect::ansiWrapping) {
    modes.wrapsAfterLastColumn = true;
    modes.lastCellScrolls = true;
    return modes;
  }
  modes.cursorAddress = {ParameterString::Form::entry, "the address"};
  modes.scrollRegion = {ParameterString::Form::none, {}};
  modes.cursorStyle = {ParameterString::Form::none, {}};
  modes.hideCursor.clear();
  modes.showCursor.clear();
  if (dialect == Dialect::vt52) {
    modes.format = &vt52Address;
    modes.clear = "\x1bH\x1bJ";
    modes.eraseToEndOfRow = "\x1bK";
  } else {
    modes.format = &adm3aAddress;
    modes.clear = "\x1a";
    modes.eraseToEndOfRow.clear();
    modes.keypadOn.clear();
    modes.keypadOff.clear();
    modes.wrapsAfterLastColumn = true;
    modes.lastCellScrolls = true;
  }
  return modes;
}

// A terminal with the program's renderer in front of it.
struct Shown {
  Shown(int rows, int columns, Dialect dialect = Dialect::ansi)
      : terminal(rows, columns, dialect),
        codes(modesOf(dialect)),
        view(unknownView(rows, columns, 0)) {
    view.codes = &codes;
    std::string out;
    renderStart(view, false, out);
    terminal.apply(out);
  }
  std::string show(Screen& screen) {
    std::string out;
    renderFrame(view, takeFrame(screen), screen.takeScrolledOff(), out);
    terminal.apply(out);
    return out;
  }
  FakeTerminal terminal;
  ScreenCodes codes;
  TerminalView view;
};

TEST(Renderer, StartClearsOnceAndSetsTheModes) {
  Shown shown(25, 80);
  EXPECT_EQ(shown.terminal.clears, 1);
  EXPECT_FALSE(shown.terminal.wrap);
  EXPECT_FALSE(shown.terminal.cursorVisible);
  EXPECT_TRUE(shown.terminal.keypadApplication);
  EXPECT_EQ(shown.terminal.cursorStyleQueries, 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(shown.terminal.row(r), u32("", 80));
}

TEST(Renderer, StartAsksTheCursorStyleThenTheAttributesWhenTold) {
  FakeTerminal terminal(25, 80);
  TerminalView view = unknownView(25, 80, 0);
  std::string out;
  renderStart(view, true, out);
  terminal.apply(out);
  EXPECT_EQ(terminal.cursorStyleQueries, 1);
  EXPECT_EQ(terminal.attributeQueries, 1);
  // First of all, before the clear: a terminal that shows some of the
  // queries as text has it erased at once.
  EXPECT_TRUE(out.starts_with("\x1bP$q q\x1b\\\x1b[c\x1b[H\x1b[2J")) << out;
  EXPECT_EQ(terminal.clears, 1);
}

// The terminal type's own keypad strings, and only the cursor sequences it
// has: at start, while a line is edited, at the hand-back and after a crash.
TEST(Renderer, SendsOnlyTheModesOfTheTerminalType) {
  const auto xtermLike = [] {
    TerminalModes modes;
    modes.keypadOn = "\x1b[?1h\x1b=";
    modes.keypadOff = "\x1b[?1l\x1b>";
    return modes;
  };
  const auto withNothingOfIt = [] {
    TerminalModes modes;
    modes.keypadOn.clear();
    modes.keypadOff.clear();
    modes.cursorStyle = {ParameterString::Form::none, {}};
    modes.hideCursor.clear();
    modes.showCursor.clear();
    return modes;
  };
  struct Case {
    const char* name;
    TerminalModes modes;
    bool keypad;      // the keypad in application mode while the program runs
    bool cursorKeys;  // and the cursor keys
  } const cases[] = {
      {"the program's own set", {}, true, false},
      {"an xterm-like type", xtermLike(), true, true},
      {"a type with nothing of it", withNothingOfIt(), false, false},
  };
  for (const Case& c : cases) {
    FakeTerminal terminal(25, 80);
    const ScreenCodes codes(c.modes);
    TerminalView view = unknownView(25, 80, 0);
    view.codes = &codes;
    std::string all;
    std::string out;
    renderStart(view, false, out);
    terminal.apply(out);
    all += out;
    EXPECT_EQ(terminal.keypadApplication, c.keypad) << c.name;
    EXPECT_EQ(terminal.cursorKeysApplication, c.cursorKeys) << c.name;
    Screen screen;
    for (const CursorShape shape : {CursorShape::underline, CursorShape::lowerHalfBlock}) {
      screen.setCursorShape(shape);
      out.clear();
      renderFrame(view, takeFrame(screen), {}, out);
      terminal.apply(out);
      all += out;
    }
    out.clear();
    renderHandBack(view, takeFrame(screen), 2, out);
    terminal.apply(out);
    all += out;
    EXPECT_FALSE(terminal.keypadApplication) << c.name;
    EXPECT_FALSE(terminal.cursorKeysApplication) << c.name;
    codes::CrashBytes crash;
    codes::appendHandBack(crash, handBackAt(codes, 3, 25, 2));
    all.append(crash.view());
    const bool styles = all.find(" q") != std::string::npos;
    const bool visibility = all.find("\x1b[?25") != std::string::npos;
    EXPECT_EQ(styles, codes.hasCursorStyles()) << c.name;
    EXPECT_EQ(visibility, codes.canHideCursor()) << c.name;
    if (!c.keypad) {
      EXPECT_EQ(all.find("\x1b="), std::string::npos) << c.name;
    }
  }
}

TEST(Renderer, SendsOnlyWhatChanged) {
  Shown shown(25, 80);
  Screen screen;
  EXPECT_EQ(shown.show(screen), "");  // blank on blank

  screen.putRun(2, 5, "\x82");
  EXPECT_EQ(shown.show(screen), "\x1b[2;5H\xc3\xa9");
  EXPECT_EQ(shown.show(screen), "");

  screen.putRun(2, 6, "abc");
  EXPECT_EQ(shown.show(screen), "abc");  // the cursor already stands there

  screen.putRun(1, 1, std::string(80, 'x'));
  shown.show(screen);
  screen.put(1, 40, 'y');
  EXPECT_EQ(shown.show(screen), "\x1b[1;40Hy");

  // Two changes a few cells apart go out as one run.
  screen.put(1, 10, '1');
  screen.put(1, 13, '2');
  EXPECT_EQ(shown.show(screen), "\x1b[1;10H1xx2");

  // A row that lost its end is erased from there, not overwritten.
  screen.putRun(1, 21, std::string(60, ' '));
  EXPECT_EQ(shown.show(screen), "\x1b[1;21H\x1b[K");
  EXPECT_EQ(shown.terminal.row(1), u32("xxxxxxxxx1xx2xxxxxxx", 80));
}

TEST(Renderer, EveryByteShowsItsCodePage437Glyph) {
  Shown shown(25, 80);
  Screen screen;
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (int r = 0; r < 4; ++r)
    screen.putRun(r + 1, 1, std::string_view(all).substr(static_cast<std::size_t>(r) * 64, 64));
  shown.show(screen);
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(shown.terminal.row(r), rowText(screen.row(r), 80)) << r;
  // Byte 0 and byte 255 blank; the letters of the program's texts.
  EXPECT_EQ(shown.terminal.row(1)[0], U' ');
  EXPECT_EQ(shown.terminal.row(4)[63], U' ');
  EXPECT_EQ(shown.terminal.row(3)[0x82 - 128], U'é');
  EXPECT_EQ(shown.terminal.row(3)[0x85 - 128], U'à');
  EXPECT_EQ(shown.terminal.row(3)[0x8A - 128], U'è');
  EXPECT_EQ(shown.terminal.row(1)[1], U'☺');
  EXPECT_EQ(shown.terminal.row(2)[0x7F - 64], U'⌂');
}

TEST(Renderer, BeepsAreBells) {
  Shown shown(25, 80);
  Screen screen;
  screen.beep();
  screen.beep();
  screen.beep();
  EXPECT_EQ(shown.show(screen), "\a\a\a");
  EXPECT_EQ(shown.show(screen), "");
  screen.beep();
  shown.show(screen);
  EXPECT_EQ(shown.terminal.bells, 4);
}

TEST(Renderer, CursorShapesFollowTheLineEditor) {
  Shown shown(25, 80);
  Screen screen;
  screen.setCursor(5, 10);
  screen.setCursorShape(CursorShape::underline);
  EXPECT_EQ(shown.show(screen), "\x1b[4 q\x1b[5;10H\x1b[?25h");
  screen.setCursorShape(CursorShape::lowerHalfBlock);
  EXPECT_EQ(shown.show(screen), "\x1b[2 q");
  screen.setCursorShape(CursorShape::hidden);
  EXPECT_EQ(shown.show(screen), "\x1b[?25l");
  EXPECT_EQ(shown.show(screen), "");

  // The pending position after column 80 shows on column 80.
  screen.putRun(7, 1, std::string(80, 'a'));
  screen.setCursor(7, 81);
  screen.setCursorShape(CursorShape::underline);
  shown.show(screen);
  EXPECT_TRUE(shown.terminal.cursorVisible);
  EXPECT_EQ(shown.terminal.cursorStyle, 4);
  EXPECT_EQ(shown.terminal.row_, 7);
  EXPECT_EQ(shown.terminal.column, 80);
}

// Console-like output: numbered lines written in two halves (so that rows
// change after they were shown), a line end at row 24 scrolling the window,
// a status text on row 25 that never moves, and showings at uneven times.
struct ScrollCase {
  int rows;
  int columns;
  int lines;
};

class RendererScrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(RendererScrolling, RowsReachTheScrollbackInOrderAndRow25StaysPut) {
  const ScrollCase c = GetParam();
  Shown shown(c.rows, c.columns);
  Screen screen;
  screen.putRun(25, 1, "riga 25 fissa");
  std::vector<std::string> leftTheTop;
  const std::vector<int> showEvery = {1, 3, 7, 30, 2, 100, 24, 25, 1};
  int untilShow = showEvery[0];
  std::size_t nextInterval = 1;
  int row = 1;
  for (int line = 1; line <= c.lines; ++line) {
    const std::string text = "riga " + std::to_string(line) + " del listato, prima meta'";
    screen.putRun(row, 1, text);
    if (line % 5 == 0) shown.show(screen);
    screen.putRun(row, static_cast<int>(text.size()) + 1,
                  " e seconda meta' " + std::string(static_cast<std::size_t>(line % 30), '*'));
    if (row < Screen::windowRows) {
      ++row;
    } else {
      leftTheTop.push_back(screen.text(1));
      screen.scrollWindow();
    }
    if (--untilShow == 0) {
      shown.show(screen);
      untilShow = showEvery[nextInterval++ % showEvery.size()];
    }
  }
  shown.show(screen);

  const FakeTerminal& t = shown.terminal;
  ASSERT_EQ(t.history.size(), leftTheTop.size());
  for (std::size_t i = 0; i < leftTheTop.size(); ++i) {
    Screen::Row expected{};
    for (std::size_t k = 0; k < expected.size(); ++k) {
      expected[k] = Cell{static_cast<std::uint8_t>(leftTheTop[i][k]), 7};
    }
    ASSERT_EQ(ascii(t.history[i]), ascii(rowText(expected, c.columns))) << "history row " << i;
  }
  const int windowShown = std::min(Screen::windowRows, c.rows);
  for (int r = 1; r <= windowShown; ++r) {
    EXPECT_EQ(ascii(t.row(r)), ascii(rowText(screen.row(r), c.columns))) << "row " << r;
  }
  if (c.rows >= 25) {
    EXPECT_EQ(ascii(t.row(25)), ascii(u32("riga 25 fissa", c.columns)));
  }
  for (int r = 26; r <= c.rows; ++r) EXPECT_EQ(t.row(r), u32("", c.columns)) << "row " << r;
  EXPECT_EQ(t.clears, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererScrolling,
                         ::testing::Values(ScrollCase{25, 80, 700}, ScrollCase{24, 80, 300},
                                           ScrollCase{40, 100, 300}, ScrollCase{25, 80, 20}),
                         [](const auto& size) {
                           return std::to_string(size.param.columns) + "x" +
                                  std::to_string(size.param.rows) + "_" +
                                  std::to_string(size.param.lines) + "lines";
                         });

TEST(Renderer, RowsThatScrollBetweenShowingsKeepTheirFinalContent) {
  Shown shown(25, 80);
  Screen screen;
  for (int r = 1; r <= 24; ++r) screen.putRun(r, 1, "prima " + std::to_string(r));
  shown.show(screen);
  screen.putRun(1, 1, "cambiata");  // changed after it was shown, then it leaves
  screen.scrollWindow();
  screen.scrollWindow();
  shown.show(screen);
  ASSERT_EQ(shown.terminal.history.size(), 2u);
  EXPECT_EQ(ascii(shown.terminal.history[0]), ascii(u32("cambiata", 80)));
  EXPECT_EQ(ascii(shown.terminal.history[1]), ascii(u32("prima 2", 80)));
  EXPECT_EQ(ascii(shown.terminal.row(1)), ascii(u32("prima 3", 80)));
  EXPECT_EQ(shown.terminal.row(24), u32("", 80));
}

TEST(Renderer, AnUnknownTerminalIsRedrawnWholeWithoutErasingTheDisplay) {
  Shown shown(40, 100);
  Screen screen;
  screen.putRun(1, 1, "introduci il numero");
  screen.putRun(24, 1, std::string(80, '7'));
  screen.putRun(25, 1, "stato");
  shown.show(screen);
  // The terminal changed under the program (a resize, a shell after a stop).
  shown.terminal = FakeTerminal(40, 100);
  shown.terminal.wrap = false;
  shown.view = unknownView(40, 100, shown.view.beeps);
  shown.show(screen);
  const FakeTerminal& t = shown.terminal;
  EXPECT_EQ(t.clears, 0);
  EXPECT_FALSE(t.wrap);
  EXPECT_EQ(ascii(t.row(1)), ascii(u32("introduci il numero", 100)));
  EXPECT_EQ(ascii(t.row(2)), ascii(u32("", 100)));
  EXPECT_EQ(ascii(t.row(24)), ascii(u32(std::string(80, '7'), 100)));
  EXPECT_EQ(ascii(t.row(25)), ascii(u32("stato", 100)));
  for (int r = 26; r <= 40; ++r) EXPECT_EQ(t.row(r), u32("", 100)) << r;
}

// The rows that left the top, in order, and what the window shows.
std::vector<std::string> listing(Screen& screen, int lines) {
  std::vector<std::string> leftTheTop;
  for (int line = 1; line <= lines; ++line) {
    const int row = std::min(line, Screen::windowRows);
    if (line > Screen::windowRows) {
      leftTheTop.push_back(screen.text(1));
      screen.scrollWindow();
    }
    screen.putRun(row, 1, "riga " + std::to_string(line));
  }
  return leftTheTop;
}

TEST(Renderer, ATooSmallTerminalShowsTheSizeMessageInItsMiddle) {
  Shown shown(20, 60);
  Screen screen;
  listing(screen, 30);
  screen.setCursor(24, 9);
  screen.setCursorShape(CursorShape::underline);
  shown.show(screen);
  // Five lines, (20 - 5) / 2 rows below the top, each centred on 60 columns.
  const std::u32string message[] = {
      U"Il terminale è troppo piccolo:", U"servono 80x24, ora è 60x20.",      U"",
      U"The terminal is too small:",     U"it needs 80x24, now it is 60x20.",
  };
  for (int r = 1; r <= 20; ++r) {
    const int line = r - 8;
    std::u32string expected;
    if (line >= 0 && line < 5) {
      const std::u32string& text = message[line];
      expected = std::u32string((60 - text.size()) / 2, U' ') + text;
    }
    expected.resize(60, U' ');
    EXPECT_EQ(ascii(shown.terminal.row(r)), ascii(expected)) << r;
    EXPECT_EQ(shown.terminal.row(r), expected) << r;
  }
  EXPECT_FALSE(shown.terminal.cursorVisible);
  EXPECT_TRUE(shown.terminal.history.empty());
  // Showing again sends nothing but the beeps.
  screen.putRun(3, 1, "altro");
  screen.beep();
  EXPECT_EQ(shown.show(screen), "\a");
}

TEST(Renderer, RowsThatLeftWhileTooSmallReachTheScrollbackOnceItFits) {
  Shown shown(20, 60);
  Screen screen;
  std::vector<std::string> leftTheTop = listing(screen, 60);
  shown.show(screen);
  for (const std::string& row : listing(screen, 40)) leftTheTop.push_back(row);
  shown.show(screen);
  EXPECT_TRUE(shown.terminal.history.empty());

  // Resized: the content of the terminal is not known any more.
  shown.terminal = FakeTerminal(25, 80);
  shown.terminal.wrap = false;
  forgetContent(shown.view, 25, 80);
  shown.show(screen);
  const FakeTerminal& t = shown.terminal;
  ASSERT_EQ(t.history.size(), leftTheTop.size());
  for (std::size_t i = 0; i < leftTheTop.size(); ++i) {
    EXPECT_EQ(ascii(t.history[i]), leftTheTop[i]) << i;
  }
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(ascii(t.row(r)), screen.text(r)) << r;
  EXPECT_TRUE(shown.view.heldBack.empty());
}

TEST(Renderer, LeavingATooSmallTerminalShowsAsMuchOfTheScreenAsFits) {
  Shown shown(10, 30);
  Screen screen;
  screen.putRun(2, 1, "0123456789012345678901234567890123456789");
  screen.setCursor(2, 41);
  screen.setCursorShape(CursorShape::underline);
  shown.show(screen);
  EXPECT_NE(ascii(shown.terminal.row(2)), "012345678901234567890123456789");
  std::string out;
  renderHandBack(shown.view, takeFrame(screen), 0, out);
  shown.terminal.apply(out);
  EXPECT_EQ(ascii(shown.terminal.row(2)), "012345678901234567890123456789");  // cut, not wrapped
  EXPECT_EQ(shown.terminal.row(3), u32("", 30));
  EXPECT_EQ(shown.terminal.row_, 3);
  EXPECT_EQ(shown.terminal.column, 1);
}

TEST(Renderer, AClearSendsTheRowsInUseIntoTheScrollback) {
  Shown shown(25, 80);
  Screen screen;
  screen.clear();  // the first clear: nothing was in use
  shown.show(screen);
  EXPECT_TRUE(shown.terminal.history.empty());
  for (int r = 1; r <= 9; ++r) screen.putRun(r, 1, "primo passaggio " + std::to_string(r));
  screen.setCursor(10, 1);
  shown.show(screen);
  screen.clear();
  screen.putRun(1, 1, "secondo passaggio");
  shown.show(screen);
  const FakeTerminal& t = shown.terminal;
  ASSERT_EQ(t.history.size(), 9u);
  for (int r = 1; r <= 9; ++r) {
    EXPECT_EQ(ascii(t.history[static_cast<std::size_t>(r - 1)]),
              ascii(u32("primo passaggio " + std::to_string(r), 80)));
  }
  EXPECT_EQ(ascii(t.row(1)), ascii(u32("secondo passaggio", 80)));
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(t.row(r), u32("", 80)) << r;
  EXPECT_EQ(t.clears, 1);
}

TEST(Renderer, GlyphsGoOutInTheTerminalsCharacterSet) {
  const Charset latin1 = Charset::named("ISO-8859-1");
  const Charset ascii = Charset::named("ANSI_X3.4-1968");
  const struct {
    const Charset& set;
    const char* bytes;
  } cases[] = {
      {latin1, "\x1b[2;5H25! \xe8 +-#"},
      {ascii, "\x1b[2;5H25! e +-#"},
  };
  for (const auto& c : cases) {
    TerminalView view = unknownView(25, 80, 0);
    view.glyphs = &c.set.glyphs();
    std::string out;
    renderStart(view, false, out);
    Screen screen;
    screen.putRun(2, 5, "25! \x8a \xda\xc4\xdb");
    out.clear();
    renderFrame(view, takeFrame(screen), screen.scrolledOff(), out);
    EXPECT_EQ(out, c.bytes) << c.set.name();
  }
}

struct LeaveCase {
  const char* name;
  int rows;
  int cursorRow;
  int cursorColumn;
  int expectedRow;
  int expectedColumn;
  std::size_t expectedHistory;
};

TEST(Renderer, LeavingHandsTheTerminalBackOnAFreshRow) {
  const LeaveCase cases[] = {
      {"at column 1 the row itself", 25, 3, 1, 3, 1, 0},
      {"mid-row: the next row", 25, 3, 12, 4, 1, 0},
      {"pending column goes to the next row", 25, 3, 81, 4, 1, 0},
      {"after the last window row", 25, 24, 81, 25, 1, 0},
      {"80x24: the screen scrolls for the prompt", 24, 24, 81, 24, 1, 1},
  };
  for (const LeaveCase& c : cases) {
    Shown shown(c.rows, 80);
    Screen screen;
    screen.putRun(1, 1, "resta");
    screen.putRun(24, 1, std::string(80, '9'));
    screen.setCursor(c.cursorRow, c.cursorColumn);
    shown.show(screen);
    std::string out;
    renderHandBack(shown.view, takeFrame(screen), 0, out);
    shown.terminal.apply(out);
    const FakeTerminal& t = shown.terminal;
    EXPECT_TRUE(t.wrap) << c.name;
    EXPECT_TRUE(t.cursorVisible) << c.name;
    EXPECT_EQ(t.cursorStyle, 0) << c.name;
    EXPECT_FALSE(t.keypadApplication) << c.name;
    EXPECT_EQ(t.row_, c.expectedRow) << c.name;
    EXPECT_EQ(t.column, c.expectedColumn) << c.name;
    EXPECT_EQ(t.history.size(), c.expectedHistory) << c.name;
    EXPECT_EQ(t.clears, 1) << c.name;  // the screen stays as the program left it
    const int nines = c.expectedHistory == 0 ? 24 : 23;
    EXPECT_EQ(ascii(t.row(nines)), std::string(80, '9')) << c.name;
    EXPECT_NE(out.find("\x1b[r"), std::string::npos) << c.name;
  }
}

TEST(Renderer, LeavingHandsBackTheCursorStyleFoundAtStart) {
  for (int style : {0, 1, 2, 6}) {
    Shown shown(25, 80);
    Screen screen;
    screen.setCursorShape(CursorShape::underline);
    shown.show(screen);
    std::string out;
    renderHandBack(shown.view, takeFrame(screen), style, out);
    shown.terminal.apply(out);
    EXPECT_EQ(shown.terminal.cursorStyle, style);
    EXPECT_NE(out.find("\x1b[" + std::to_string(style) + " q"), std::string::npos) << out;
  }
}

TEST(Renderer, CrashHandBackNeedsNoRenderer) {
  Shown shown(25, 80);
  Screen screen;
  screen.setCursorShape(CursorShape::underline);
  shown.show(screen);
  codes::CrashBytes bytes;
  codes::appendHandBack(bytes, handBackAt(ScreenCodes::builtIn(), 17, 25, 2));
  shown.terminal.apply(bytes.view());
  EXPECT_TRUE(shown.terminal.wrap);
  EXPECT_TRUE(shown.terminal.cursorVisible);
  EXPECT_EQ(shown.terminal.cursorStyle, 2);
  EXPECT_FALSE(shown.terminal.keypadApplication);
  EXPECT_EQ(shown.terminal.row_, 17);
  EXPECT_EQ(shown.terminal.column, 1);
}

// One run on two terminals of the same size, one ANSI and one of another
// dialect, each with the renderer in front of it: after every showing both
// show the same cells, the cursor in the same place while it shows, and at
// the end the same scrollback, the same beeps and the same hand-back.
class SameScreen {
 public:
  SameScreen(int rows, int columns, Dialect dialect)
      : ansi_(rows, columns),
        other_(rows, columns, dialect),
        rows_(rows),
        columns_(columns),
        dialect_(dialect) {}

  void show(Screen& screen) {
    const ScrolledRows scrolled = screen.takeScrolledOff();
    const Frame frame = takeFrame(screen);
    for (Shown* shown : {&ansi_, &other_}) {
      std::string out;
      renderFrame(shown->view, frame, scrolled, out);
      shown->terminal.apply(out);
    }
    ++showings_;
    // A terminal too small for the screen shows no cursor.
    expectSame(frame.cursorShape != CursorShape::hidden && rows_ >= 24);
  }

  void handBack(const Screen& screen) {
    for (Shown* shown : {&ansi_, &other_}) {
      std::string out;
      renderHandBack(shown->view, takeFrame(screen), 0, out);
      shown->terminal.apply(out);
    }
    expectSame(true);
    EXPECT_FALSE(other_.terminal.keypadApplication);
  }

  const FakeTerminal& ansi() const { return ansi_.terminal; }
  const FakeTerminal& other() const { return other_.terminal; }

 private:
  void expectSame(bool cursorShown) {
    for (int r = 1; r <= rows_; ++r) {
      std::u32string expected = ansi_.terminal.row(r);
      // A terminal that scrolls once its last cell is written keeps it blank:
      // in the last row, and in the scroll region's.
      const bool wrapsAtOnce = dialect_ == Dialect::adm3a || dialect_ == Dialect::ansiWrapping;
      const bool regionBottom = dialect_ == Dialect::ansiWrapping && r == std::min(rows_, 24);
      if (wrapsAtOnce && (r == rows_ || regionBottom)) expected[std::size_t(columns_ - 1)] = U' ';
      ASSERT_EQ(ascii(other_.terminal.row(r)), ascii(expected))
          << "row " << r << " after showing " << showings_;
    }
    ASSERT_EQ(other_.terminal.history, ansi_.terminal.history) << "after showing " << showings_;
    EXPECT_EQ(other_.terminal.bells, ansi_.terminal.bells);
    if (cursorShown) {
      EXPECT_EQ(other_.terminal.row_, ansi_.terminal.row_) << "after showing " << showings_;
      EXPECT_EQ(other_.terminal.column, ansi_.terminal.column) << "after showing " << showings_;
    }
  }

  Shown ansi_;
  Shown other_;
  int rows_;
  int columns_;
  Dialect dialect_;
  int showings_ = 0;
};

struct DialectCase {
  Dialect dialect;
  int rows;
};

class RendererDialects : public ::testing::TestWithParam<DialectCase> {};

// A question answered, a listing that scrolls the window (its rows changed
// after they were shown, some of them a full 80 columns, showings at uneven
// times, a fixed text on row 25), a row cut short, beeps, a clear, the
// hand-back: a VT52, an ADM-3A and an ANSI terminal without DECAWM show
// what an ANSI terminal shows.
TEST_P(RendererDialects, ARunShowsTheSameScreenAsOnAnAnsiTerminal) {
  const DialectCase c = GetParam();
  SameScreen both(c.rows, 80, c.dialect);
  Screen screen;
  EXPECT_EQ(both.other().keypadApplication, c.dialect != Dialect::adm3a);
  screen.putRun(1, 1, "introduci il numero N: ");
  screen.setCursor(1, 24);
  screen.setCursorShape(CursorShape::underline);
  both.show(screen);
  screen.putRun(1, 24, "1234");
  screen.setCursor(1, 26);
  screen.beep();
  both.show(screen);
  screen.putRun(1, 25, "  ");  // two digits taken back
  screen.setCursorShape(CursorShape::hidden);
  screen.putRun(25, 1, "riga 25 fissa");
  both.show(screen);

  const std::vector<int> showEvery = {1, 3, 7, 30, 2, 24, 25, 1};
  int untilShow = showEvery[0];
  std::size_t nextInterval = 1;
  int row = 2;
  for (int line = 1; line <= 120; ++line) {
    const std::string text = "riga " + std::to_string(line) + " del listato";
    screen.putRun(row, 1, text);
    if (line % 5 == 0) both.show(screen);
    const std::string rest = line % 7 == 0 ? std::string(80 - text.size(), '=') : " e il resto";
    screen.putRun(row, static_cast<int>(text.size()) + 1, rest);
    if (row < Screen::windowRows) {
      ++row;
    } else {
      screen.scrollWindow();
    }
    if (--untilShow == 0) {
      both.show(screen);
      untilShow = showEvery[nextInterval++ % showEvery.size()];
    }
  }
  screen.putRun(Screen::windowRows, 1, std::string(80, '7'));
  both.show(screen);
  screen.putRun(Screen::windowRows, 11, std::string(70, ' '));
  screen.beep();
  both.show(screen);
  // A full row, then the cursor at the start of that same row.
  screen.putRun(10, 1, std::string(80, 'x'));
  screen.setCursor(10, 1);
  screen.setCursorShape(CursorShape::underline);
  both.show(screen);
  screen.clear();
  screen.putRun(1, 1, "secondo passaggio");
  screen.setCursor(2, 1);
  screen.setCursorShape(CursorShape::lowerHalfBlock);
  both.show(screen);
  both.handBack(screen);
  EXPECT_GT(both.ansi().history.size(), 100u);
  EXPECT_EQ(both.other().clears, 1);
}

INSTANTIATE_TEST_SUITE_P(
    OtherDialects, RendererDialects,
    ::testing::Values(DialectCase{Dialect::vt52, 24}, DialectCase{Dialect::vt52, 25},
                      DialectCase{Dialect::adm3a, 24}, DialectCase{Dialect::adm3a, 25},
                      DialectCase{Dialect::ansiWrapping, 24},
                      DialectCase{Dialect::ansiWrapping, 25}, DialectCase{Dialect::vt52, 40},
                      DialectCase{Dialect::adm3a, 40}, DialectCase{Dialect::vt52, 20},
                      DialectCase{Dialect::adm3a, 20}),
    [](const auto& dialect) {
      const Dialect d = dialect.param.dialect;
      return std::string(d == Dialect::vt52    ? "vt52"
                         : d == Dialect::adm3a ? "adm3a"
                                               : "ansiWithoutDecawm") +
             "_80x" + std::to_string(dialect.param.rows);
    });

// The bytes of a VT52 frame: its own cursor address, erase and clear, and
// nothing of the ANSI set.
TEST(Renderer, AVt52FrameIsInItsOwnSequences) {
  Shown shown(24, 80, Dialect::vt52);
  Screen screen;
  screen.putRun(2, 5, "abc");
  screen.putRun(3, 1, "x");
  EXPECT_EQ(shown.show(screen), "\x1bY!$abc\x1bY\" x");
  screen.putRun(2, 6, "  ");
  EXPECT_EQ(shown.show(screen), "\x1bY!%\x1bK");
}

TEST(Cp437, GlyphTableSpotChecksAndRoundTrip) {
  EXPECT_EQ(glyphUtf8(0x41), "A");
  EXPECT_EQ(glyphUtf8(0x82), "\xc3\xa9");      // é
  EXPECT_EQ(glyphUtf8(0x85), "\xc3\xa0");      // à
  EXPECT_EQ(glyphUtf8(0x8A), "\xc3\xa8");      // è
  EXPECT_EQ(glyphUtf8(0xDB), "\xe2\x96\x88");  // █
  EXPECT_EQ(glyphUtf8(0xB0), "\xe2\x96\x91");  // ░
  EXPECT_EQ(glyphUtf8(0xFE), "\xe2\x96\xa0");  // ■
  EXPECT_EQ(glyphUtf8(0xE1), "\xc3\x9f");      // ß
  EXPECT_EQ(glyphUtf8(0x01), "\xe2\x98\xba");  // ☺
  EXPECT_EQ(glyphUtf8(0x00), " ");
  EXPECT_EQ(glyphUtf8(0xFF), " ");
  for (int b = 128; b < 255; ++b) {
    EXPECT_EQ(cp437ByteOf(cp437CodePoints[static_cast<std::size_t>(b)]), b) << b;
  }
  EXPECT_EQ(cp437ByteOf(noBreakSpace), 255);
  EXPECT_EQ(cp437ByteOf(U'€'), std::nullopt);
}

}  // namespace
}  // namespace fattoriale
