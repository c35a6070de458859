#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "platform/terminal_modes.h"

namespace fattoriale {

// The bytes of the sequences with parameters on one terminal type: the
// program's ANSI forms formatted here, the entry's own forms through the
// database's formatter, each kept once formatted (a cursor address of the
// screen is formatted once a run). What a hand-back takes (the start of each
// row it may end on, each cursor style, the whole screen as scroll region)
// is formatted before it is needed, so that a crash hands back with no call
// at all. Formatting happens under the presenter's lock; only the hand-back's
// strings are read without it, and those never change once made.
class ScreenCodes {
 public:
  static constexpr int cursorStyles = 7;                 // DECSCUSR 0 to 6
  static constexpr int handBackRows = Screen::rows + 1;  // the row below the screen too
  static constexpr int tallestScreen = 1024;             // rows whose region the crash can reset

  explicit ScreenCodes(TerminalModes modes = {});
  ScreenCodes(const ScreenCodes&) = delete;
  ScreenCodes& operator=(const ScreenCodes&) = delete;

  // The program's own set, for a type the terminal database does not know.
  static const ScreenCodes& builtIn();

  const TerminalModes& modes() const { return modes_; }
  bool hasScrollRegion() const { return modes_.scrollRegion.form != ParameterString::Form::none; }
  bool hasCursorStyles() const { return modes_.cursorStyle.form != ParameterString::Form::none; }
  bool canHideCursor() const { return !modes_.hideCursor.empty() && !modes_.showCursor.empty(); }
  // Whether the scroll region also homes the cursor, as DECSTBM does.
  bool scrollRegionHomes() const { return modes_.scrollRegion.form == ParameterString::Form::ansi; }

  // Cursor to `row`, `column`, from 1.
  void appendCursorAddress(std::string& out, int row, int column) const;
  // Rows `top` to `bottom` (from 1) scroll.
  void appendScrollRegion(std::string& out, int top, int bottom) const;
  // Style 0 to 6; empty when the type has no styles.
  std::string_view cursorStyle(int style) const;
  // The start of `row`, 1 to handBackRows.
  std::string_view rowStart(int row) const;
  // The whole screen of `height` rows as the scroll region, the hand-back's
  // reset: formatted by prepareWholeScreen(height) first; empty when the
  // type has no region, or when it was not prepared.
  void prepareWholeScreen(int height) const;
  std::string_view wholeScreen(int height) const;

 private:
  static constexpr int addressRows = Screen::rows + 1;
  static constexpr int addressColumns = Screen::columns + 1;

  std::string formatted(const ParameterString& string, int first, int second) const;

  const TerminalModes modes_;
  std::array<std::string, handBackRows + 1> rowStarts_;
  std::array<std::string, cursorStyles> cursorStyles_;
  // Of the entry's own forms alone: addresses by row and column (empty: not
  // formatted yet), the region reset by height (written once each).
  mutable std::vector<std::string> addresses_;
  mutable std::vector<std::string> wholeScreens_;
};

}  // namespace fattoriale
