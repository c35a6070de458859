/*
 * Turns keys into edits of one line in memory and works out where its characters stand on the
 * screen. A key event is first mapped to a meaning, through a table for control codes and a switch
 * for scan codes; applyKey then changes the buffer, the cursor or the insert mode and reports what
 * must be redrawn, without touching the screen itself. It keeps the cursor between 0 and the
 * buffer's length, which the helpers rely on when they index and subtract.
 */
#include "console/line_editor.h"

#include <algorithm>
#include <array>

namespace fattoriale {
namespace {

using enum EditKey;

// Codes 0-31, by the Ctrl combination that types them. On a terminal the
// byte 28 (Ctrl+backslash) is the break key and never comes here, but a
// redirected input byte 28 moves right.
constexpr std::array<EditKey, 32> controlCodes{{
    ignored,       // 0
    character,     // 1 Ctrl+A
    wordLeft,      // 2 Ctrl+B
    breakKey,      // 3 Ctrl+C
    character,     // 4 Ctrl+D
    eraseToEnd,    // 5 Ctrl+E
    wordRight,     // 6 Ctrl+F
    beep,          // 7 Ctrl+G
    backspace,     // 8 Ctrl+H
    tab,           // 9 Ctrl+I
    ignored,       // 10 Ctrl+J
    home,          // 11 Ctrl+K
    beep,          // 12 Ctrl+L
    enter,         // 13 Ctrl+M
    end,           // 14 Ctrl+N
    character,     // 15 Ctrl+O
    character,     // 16 Ctrl+P
    character,     // 17 Ctrl+Q
    toggleInsert,  // 18 Ctrl+R
    character,     // 19 Ctrl+S
    ignored,       // 20 Ctrl+T
    eraseLine,     // 21 Ctrl+U
    character,     // 22 Ctrl+V
    character,     // 23 Ctrl+W
    character,     // 24 Ctrl+X
    character,     // 25 Ctrl+Y
    character,     // 26 Ctrl+Z
    eraseLine,     // 27 Esc
    right,         // 28 Ctrl+backslash
    left,          // 29 Ctrl+]
    ignored,       // 30
    ignored,       // 31
}};

constexpr std::uint8_t ignoredCharacter = 253;

// The letter rows span 10, 9 and 7 codes, both ends included; the last range runs from Alt+1 to
// Alt+equals, 120 to 131.
constexpr bool isAltLetterDigitMinusEquals(std::uint8_t code) {
  return (code >= scan::altQ && code <= scan::altQ + 9) ||
         (code >= scan::altA && code <= scan::altA + 8) ||
         (code >= scan::altZ && code <= scan::altZ + 6) ||
         (code >= scan::alt1 && code <= scan::altEquals);
}

EditKey extendedKeyMeaning(std::uint8_t code) {
  switch (code) {
    case scan::home:
      return home;
    case scan::left:
      return left;
    case scan::right:
      return right;
    case scan::end:
      return end;
    case scan::insert:
      return toggleInsert;
    case scan::del:
      return del;
    case scan::ctrlLeft:
      return wordLeft;
    case scan::ctrlRight:
      return wordRight;
    case scan::ctrlEnd:
      return eraseToEnd;
    case scan::up:
    case scan::down:
    case scan::pageUp:
    case scan::pageDown:
    case scan::ctrlHome:
    case scan::ctrlPageUp:
    case scan::ctrlPageDown:
    case scan::shiftTab:
      return beep;
    default:
      return isAltLetterDigitMinusEquals(code) ? beep : ignored;
  }
}

constexpr bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Stores one character at the cursor; false (and a beep) when the line is full.
bool store(LineEdit& edit, char c, EditChange& change) {
  // Overwriting keeps the length, so it works on a full line too; only an insertion or an append
  // can be refused.
  if (!edit.insertMode && edit.cursor < edit.buffer.size()) {
    edit.buffer[edit.cursor] = c;
  } else if (edit.buffer.size() == LineEdit::maxLength) {
    change.beep = true;
    return false;
  } else {
    edit.buffer.insert(edit.cursor, 1, c);
  }
  change.changedFrom = std::min(change.changedFrom, edit.cursor);
  ++edit.cursor;
  return true;
}

// How much longer the line gets when count characters are stored at the cursor.
std::size_t growthOf(const LineEdit& edit, std::size_t count) {
  if (edit.insertMode) return count;
  // With 6 characters and the cursor at 5, 3 blanks replace 1 character and add 2. The subtraction
  // is unsigned and needs the cursor at or before the end.
  const std::size_t replaced = std::min(count, edit.buffer.size() - edit.cursor);
  return count - replaced;
}

void erase(LineEdit& edit, std::size_t from, std::size_t count, EditChange& change) {
  edit.buffer.erase(from, count);
  change.changedFrom = std::min(change.changedFrom, from);
}

// With no word before the cursor it stays where it is.
std::size_t previousWordStart(const std::string& line, std::size_t cursor) {
  // Steps back over the gap, then over the word: in "ab, cd" the cursor goes from 6 to 4, and from
  // 4 to 0.
  std::size_t i = cursor;
  while (i > 0 && !isWordCharacter(line[i - 1])) --i;
  if (i == 0) return cursor;
  while (i > 0 && isWordCharacter(line[i - 1])) --i;
  return i;
}

std::size_t nextWordStart(const std::string& line, std::size_t cursor) {
  // Passes the rest of the current word, then the gap after it: in "ab, cd" from 0 to 4. With no
  // further word it stops at the line's length.
  std::size_t i = cursor;
  while (i < line.size() && isWordCharacter(line[i])) ++i;
  while (i < line.size() && !isWordCharacter(line[i])) ++i;
  return i;
}

}  // namespace

EditKey editKeyOf(const KeyEvent& key) {
  if (key.kind == KeyKind::extended) return extendedKeyMeaning(key.code);
  if (key.code < controlCodes.size()) return controlCodes[key.code];
  return key.code == ignoredCharacter ? ignored : character;
}

EditChange applyKey(LineEdit& edit, EditKey key, std::uint8_t code) {
  const std::size_t length = edit.buffer.size();
  // Starting at the old length means nothing to redraw; an edit lowers changedFrom to the first
  // index it touched. Deleting index 2 of 5 characters gives 2 with old length 5, so the console
  // rewrites indexes 2 and 3 and blanks index 4.
  EditChange change{length, length};
  switch (key) {
    case character:
      store(edit, static_cast<char>(code), change);
      break;
    case enter:
      change.outcome = EditOutcome::ended;
      break;
    case backspace:
      if (edit.cursor > 0) {
        --edit.cursor;
        erase(edit, edit.cursor, 1, change);
      } else if (length > 0) {
        // At the start of the line there is nothing before the cursor, so backspace takes the
        // first character, as del would.
        erase(edit, 0, 1, change);
      }
      break;
    case del:
      if (edit.cursor < length) erase(edit, edit.cursor, 1, change);
      break;
    case eraseLine:
      erase(edit, 0, length, change);
      edit.cursor = 0;
      break;
    case eraseToEnd:
      // At the end of the line the count is 0, and std::string accepts its own size as the
      // position, so nothing changes.
      erase(edit, edit.cursor, length - edit.cursor, change);
      break;
    case left:
      if (edit.cursor > 0) --edit.cursor;
      break;
    case right:
      if (edit.cursor < length) {
        ++edit.cursor;
      } else {
        // Moving right from the end appends a blank, so it lengthens the line and beeps when the
        // line is full.
        store(edit, ' ', change);
      }
      break;
    case home:
      edit.cursor = 0;
      break;
    case end:
      edit.cursor = length;
      break;
    case wordLeft:
      edit.cursor = previousWordStart(edit.buffer, edit.cursor);
      break;
    case wordRight:
      edit.cursor = nextWordStart(edit.buffer, edit.cursor);
      break;
    case tab: {
      // One key, one change: blanks that would not all fit are refused
      // together, and the line stays as it was.
      const std::size_t blanks = 8 - edit.cursor % 8;
      // The blanks reach the next multiple of 8 counted in the line, not in screen columns: 3 from
      // cursor 5, 8 from cursor 8. In overwrite mode those that replace characters need no room.
      if (length + growthOf(edit, blanks) > LineEdit::maxLength) {
        change.beep = true;
        break;
      }
      for (std::size_t n = 0; n < blanks; ++n) store(edit, ' ', change);
      break;
    }
    case toggleInsert:
      edit.insertMode = !edit.insertMode;
      break;
    case breakKey:
      edit.cursor = length;
      change.outcome = EditOutcome::breakTyped;
      break;
    case beep:
      change.beep = true;
      break;
    case ignored:
      break;
  }
  return change;
}

ScreenPlace cellOf(const LineEdit& edit, std::size_t index, int width) {
  // Rows and columns count from 1. With start column 79 and width 80, index 1 gives offset 79,
  // column 80 of the start row; index 2 gives offset 80, column 1 of the next. The row may lie
  // below the window; the caller deals with that.
  const std::size_t offset = static_cast<std::size_t>(edit.startColumn - 1) + index;
  const std::size_t w = static_cast<std::size_t>(width);
  return {edit.startRow + static_cast<int>(offset / w), static_cast<int>(offset % w) + 1};
}

ScreenPlace cursorPlaceOf(const LineEdit& edit, std::size_t index, int width) {
  const ScreenPlace cell = cellOf(edit, index, width);
  // After a last character in column 80 the cursor stands in column 81 of that row, so the window
  // need not scroll before another character is typed. Inside the text the next row already holds
  // a character, and an empty line that starts in column 1 stays there.
  if (cell.column == 1 && index > 0 && index == edit.buffer.size()) {
    return {cell.row - 1, width + 1};
  }
  return cell;
}

}  // namespace fattoriale
