#pragma once

#include <string>
#include <string_view>

namespace fattoriale::codes {

// Every byte sequence that this program sends to a terminal, and nothing else:
//   ESC P $ q SP q ESC \  first of all, when the keys come from the terminal and its type
//                         has cursor styles: which cursor style is in force (DECRQSS);
//                         the answer, ESC P 1 $ r n SP q ESC \ (or ESC P 0 $ r ESC \: no
//                         style known), comes in among the keys
//   ESC [ c               right after it: the device attributes (DA1), which every
//                         terminal answers, so the end of the answers is known
//   ESC [ H  ESC [ 2 J    home and erase the display: once, at start, after the queries, so
//                         that what a terminal that does not know them shows is erased
//   ESC [ r ; c H         cursor to row r, column c (ESC [ r H for column 1)
//   CR                    cursor to column 1 of its row
//   CR LF                 at the bottom row of the scroll region: scroll it up one row,
//                         the top row going into the terminal's scrollback
//   ESC [ K               erase from the cursor to the end of the row
//   ESC [ t ; b r         scroll region rows t to b (DECSTBM); it also homes the cursor
//   ESC [ r               scroll region back to the whole screen, at exit and on a stop
//   ESC [ ? 7 l           no automatic wrap (DECAWM off) while the program runs, so that
//                         neither column 80 nor the bottom-right cell ever moves anything
//   ESC [ ? 7 h           automatic wrap on again, at exit and on a stop
//   ESC [ ? 2 5 l / h     hide / show the cursor, where the terminal type can (civis, cnorm)
//   ESC [ 4 SP q          underline cursor (DECSCUSR), the line editor's overwrite mode,
//                         where the terminal type has cursor styles (Ss, Se)
//   ESC [ 2 SP q          block cursor, its insert mode (the nearest a terminal has to a
//                         lower half block), likewise
//   ESC [ n SP q          the cursor style the terminal had at start again (n as it
//                         answered the query above), at exit and on a stop; with no
//                         answer, n is 0: the terminal's own shape; likewise
//   smkx / rmkx           the terminal type's own keypad (and cursor key) application
//                         mode while the program runs, so that the keypad's Enter sends
//                         a key of its own instead of a line feed, and back at exit and
//                         on a stop: ESC = and ESC > where the type is not known, nothing
//                         where its entry has none
//   BEL                   the beep
// The terminal database gives only smkx and rmkx as they stand, and whether the type
// has cursor styles and can hide its cursor: every other sequence above is the same in
// every entry of the terminals this program meets (xterm, tmux, GNU screen, the Linux
// console, VT100 and VT220, rxvt-unicode, kitty), once their padding is left out, or
// (autowrap) taken by those whose entry does not name it too, so it is fixed here.
// Cells show code page 437 glyphs in the terminal's character set (the locale's:
// UTF-8, or one byte a glyph, an ASCII look-alike where the set lacks one) in the
// terminal's default colours.
// A terminal that cannot move its cursor (TERM dumb) gets none of this: only the
// rows as lines, in its character set, with CR LF, backspace-blank-backspace to
// take back a typed character, and BEL.
inline constexpr std::string_view clearDisplay = "\x1b[H\x1b[2J";
inline constexpr std::string_view carriageReturn = "\r";
inline constexpr std::string_view carriageReturnLineFeed = "\r\n";
inline constexpr std::string_view eraseToEndOfRow = "\x1b[K";
inline constexpr std::string_view resetScrollRegion = "\x1b[r";
inline constexpr std::string_view wrapOff = "\x1b[?7l";
inline constexpr std::string_view wrapOn = "\x1b[?7h";
inline constexpr std::string_view hideCursor = "\x1b[?25l";
inline constexpr std::string_view showCursor = "\x1b[?25h";
inline constexpr std::string_view underlineCursor = "\x1b[4 q";
inline constexpr std::string_view blockCursor = "\x1b[2 q";
inline constexpr std::string_view askCursorStyle = "\x1bP$q q\x1b\\";
inline constexpr std::string_view askDeviceAttributes = "\x1b[c";
inline constexpr std::string_view bell = "\a";
inline constexpr std::string_view eraseTypedCharacter = "\b \b";

void appendCursorPosition(std::string& out, int row, int column);
void appendScrollRegion(std::string& out, int top, int bottom);
void appendCursorStyle(std::string& out, int style);

// The terminal handed back with the cursor at the start of `row`, written
// into a fixed buffer with no allocation: the last words of a crash. A
// cursor style below 0 is none to hand back; keypadOff is cut to what fits.
using CrashBuffer = char[128];
std::size_t crashHandBack(CrashBuffer& buffer, int row, int cursorStyle, bool cursorShown,
                          std::string_view keypadOff);

}  // namespace fattoriale::codes
