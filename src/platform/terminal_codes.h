#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fattoriale::codes {

// Every byte sequence that this program sends to a terminal, and nothing else. Each
// but the two queries is the terminal type's own, from its entry in the terminal
// database (the capability named on the right), padding left out and parameters
// formatted by the database; what is listed is the program's own set, which a type
// the database does not know gets, and which is sent wherever the entry gives the
// very same bytes (as xterm's does), in the shortest forms shown:
//   ESC P $ q SP q ESC \  first of all, when the keys come from the terminal and its type
//                         has cursor styles: which cursor style is in force (DECRQSS);
//                         the answer, ESC P 1 $ r n SP q ESC \ (or ESC P 0 $ r ESC \: no
//                         style known), comes in among the keys
//   ESC [ c               right after it: the device attributes (DA1), which every
//                         terminal answers, so the end of the answers is known
//   ESC [ H  ESC [ 2 J    clear: home and erase the display, once, at start, after the
//                         queries, so that what a terminal that does not know them shows
//                         is erased; without one, every row erased
//   ESC [ r ; c H         cup: cursor to row r, column c (ESC [ r H for column 1, ESC [ H
//                         for the first row too)
//   CR                    cursor to column 1 of its row
//   CR LF                 at the bottom row of the scroll region: scroll it up one row,
//                         the top row going into the terminal's scrollback; without a
//                         region, CR and ind at the bottom row of the screen, which
//                         scrolls it whole
//   ESC [ K               el: erase from the cursor to the end of the row; without one,
//                         blanks
//   ESC [ t ; b r         csr: scroll region rows t to b (DECSTBM); it also homes the cursor
//   ESC [ r               csr: scroll region back to the whole screen, at exit and on a stop
//   ESC [ ? 7 l           rmam: no automatic wrap while the program runs, so that neither
//                         column 80 nor the bottom-right cell ever moves anything; for a
//                         type of the DEC family whose entry names none (screen, tmux),
//                         DECAWM as here. Another type without one wraps as it does, and
//                         the one cell whose writing would scroll stays blank
//   ESC [ ? 7 h           smam: automatic wrap on again, at exit and on a stop
//   ESC [ ? 2 5 l / h     civis / cnorm: hide / show the cursor, where the type can; DECTCEM
//                         alone where they hold it among other modes (xterm's cursor blink,
//                         screen's very visible cursor), which the program never changes
//   ESC [ 4 SP q          Ss: underline cursor (DECSCUSR), the line editor's overwrite mode,
//                         where the type has cursor styles (Ss, Se)
//   ESC [ 2 SP q          Ss: block cursor, its insert mode (the nearest a terminal has to
//                         a lower half block), likewise
//   ESC [ n SP q          Ss: the cursor style the terminal had at start again (n as it
//                         answered the query above), at exit and on a stop; with no
//                         answer, n is 0: the terminal's own shape; likewise
//   ESC = / ESC >         smkx / rmkx: the keypad (and cursor key) application mode while
//                         the program runs, so that the keypad's Enter sends a key of its
//                         own instead of a line feed, and back at exit and on a stop;
//                         nothing where the entry has none
//   BEL                   bel: the beep; nothing where the entry has none
// Cells show code page 437 glyphs in the terminal's character set (the locale's:
// UTF-8, or one byte a glyph, an ASCII look-alike where the set lacks one) in the
// terminal's default colours.
// A terminal that cannot hold the 80x24 screen (TERM unset, empty or dumb; an entry
// with no cup, or no way to scroll, of paper or of a generic type) gets none of this:
// only the rows as lines, in its character set, with CR LF, backspace-blank-backspace
// to take back a typed character, and BEL.
inline constexpr std::string_view clearDisplay = "\x1b[H\x1b[2J";
inline constexpr std::string_view carriageReturn = "\r";
inline constexpr std::string_view lineFeed = "\n";
inline constexpr std::string_view carriageReturnLineFeed = "\r\n";
inline constexpr std::string_view eraseToEndOfRow = "\x1b[K";
inline constexpr std::string_view resetScrollRegion = "\x1b[r";
inline constexpr std::string_view wrapOff = "\x1b[?7l";
inline constexpr std::string_view wrapOn = "\x1b[?7h";
inline constexpr std::string_view hideCursor = "\x1b[?25l";
inline constexpr std::string_view showCursor = "\x1b[?25h";
inline constexpr int underlineCursorStyle = 4;  // DECSCUSR's parameters
inline constexpr int blockCursorStyle = 2;
inline constexpr std::string_view askCursorStyle = "\x1bP$q q\x1b\\";
inline constexpr std::string_view askDeviceAttributes = "\x1b[c";
inline constexpr std::string_view keypadApplication = "\x1b=";
inline constexpr std::string_view keypadNumeric = "\x1b>";
inline constexpr std::string_view bell = "\a";
inline constexpr std::string_view eraseTypedCharacter = "\b \b";

// A whole number from 0 up in decimal digits, made with no allocation: the
// crash hand-back writes numbers too.
struct DecimalText {
  char digits[10] = {};
  std::size_t length = 0;
  std::string_view view() const { return {digits, length}; }
};
DecimalText decimalText(int n);

// `Bytes` is anything with append(std::string_view): a std::string, or the
// fixed buffer below.
template <typename Bytes>
void appendCursorPosition(Bytes& out, int row, int column) {
  out.append("\x1b[");
  if (row != 1 || column != 1) out.append(decimalText(row).view());
  if (column != 1) {
    out.append(";");
    out.append(decimalText(column).view());
  }
  out.append("H");
}

template <typename Bytes>
void appendScrollRegion(Bytes& out, int top, int bottom) {
  out.append("\x1b[");
  out.append(decimalText(top).view());
  out.append(";");
  out.append(decimalText(bottom).view());
  out.append("r");
}

template <typename Bytes>
void appendCursorStyle(Bytes& out, int style) {
  out.append("\x1b[");
  out.append(decimalText(style).view());
  out.append(" q");
}

// What the terminal is handed back with, in this order: whole-screen
// scrolling and wrap on, then the cursor style found at start (where the
// type has styles), the cursor shown (where it can hide it), the keypad as
// it was, and the cursor at the start of the exit row. A row below the
// terminal's last is reached from the start of the last by `scrolls` line
// feeds, so that whatever follows starts on a row of its own. Each field is
// a whole sequence, empty where the terminal takes none.
struct HandBack {
  std::string_view wholeScreen;
  std::string_view wrapOn;
  std::string_view cursorStyle;
  std::string_view showCursor;
  std::string_view keypadOff;
  std::string_view rowStart;
  std::string_view lineFeed;
  int scrolls = 0;
};

// The one writer of the hand-back's bytes, for the normal end and the crash.
template <typename Bytes>
void appendHandBack(Bytes& out, const HandBack& handBack) {
  out.append(handBack.wholeScreen);
  out.append(handBack.wrapOn);
  out.append(handBack.cursorStyle);
  out.append(handBack.showCursor);
  out.append(handBack.keypadOff);
  out.append(handBack.rowStart);
  for (int r = 0; r < handBack.scrolls; ++r) {
    out.append(carriageReturn);
    out.append(handBack.lineFeed);
  }
}

// Bytes gathered with no allocation, for the last words of a crash. A
// sequence that no longer fits is left out whole, never cut: a part of one
// would show as text, or leave the terminal waiting for the rest, and the
// sequences after it still go.
class CrashBytes {
 public:
  static constexpr std::size_t capacity = 256;
  void append(std::string_view bytes) {
    if (bytes.size() > capacity - length_) return;
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes_[length_ + i] = bytes[i];
    length_ += bytes.size();
  }
  const char* data() const { return bytes_; }
  std::size_t size() const { return length_; }
  std::string_view view() const { return {bytes_, length_}; }

 private:
  char bytes_[capacity] = {};
  std::size_t length_ = 0;
};

}  // namespace fattoriale::codes
