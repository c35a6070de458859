// Line input and the key poll: the line editor on the screen, its keys from
// the keyboard queue or, when the standard input is redirected, its bytes.

#include <algorithm>

#include "console/console.h"
#include "console/line_editor.h"

namespace fattoriale {

namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;

constexpr bool inRange(std::uint8_t code, std::uint8_t first, std::uint8_t last) {
  return code >= first && code <= last;
}

// Extended keys that pollKey passes on as the code 0 and the scan code: the
// NUL key, Shift+Tab and the Alt letters, F1-F10, Home, Up, Page Up, Left,
// Right, and End up to Alt+F12 (the shifted, Ctrl and Alt function keys, the
// Ctrl cursor keys and the Alt digits among them).
constexpr bool pollPassesScanCode(std::uint8_t code) {
  return code == scan::ctrlAt || inRange(code, scan::shiftTab, scan::altP) ||
         inRange(code, scan::altA, scan::altL) || inRange(code, scan::altZ, scan::altM) ||
         inRange(code, scan::f1, scan::f10) || inRange(code, scan::home, scan::pageUp) ||
         code == scan::left || code == scan::right || inRange(code, scan::end, scan::altF12);
}

}  // namespace

TypedLine Console::readLine(const InterruptCheck& check) {
  if (screen_.cursorColumn() == Screen::pendingColumn) screenLineEnd();
  LineEdit edit;
  edit.startRow = screen_.cursorRow();
  edit.startColumn = screen_.cursorColumn();
  for (;;) {
    const std::optional<KeyEvent> key = nextKey(edit, check);
    if (!key) {
      placeCursor(edit, edit.buffer.size());
      return {LineOutcome::inputEnded, std::move(edit.buffer)};
    }
    const EditChange change = applyKey(edit, editKeyOf(*key), key->code);
    if (change.beep) screen_.beep();
    redisplay(edit, change.changedFrom, change.oldLength);
    switch (change.outcome) {
      case EditOutcome::editing:
        break;
      case EditOutcome::ended:
        // The screen cursor stays where Enter found it.
        if (!outputIsConsole_) writeRun(edit.buffer);
        return {LineOutcome::entered, std::move(edit.buffer)};
      case EditOutcome::breakTyped:
        return {LineOutcome::breakTyped, std::move(edit.buffer)};
    }
  }
}

void Console::redisplay(LineEdit& edit, std::size_t from, std::size_t oldLength) {
  for (std::size_t i = from; i < edit.buffer.size(); ++i) putLineCharacter(edit, i, edit.buffer[i]);
  for (std::size_t i = edit.buffer.size(); i < oldLength; ++i) putLineCharacter(edit, i, ' ');
  placeCursor(edit, edit.cursor);
}

// The echo wraps at column 80 and scrolls the window like any output; the
// line's start moves up with the rows it stands on.
void Console::putLineCharacter(LineEdit& edit, std::size_t index, char c) {
  ScreenPlace place = cellOf(edit, index, Screen::columns);
  while (place.row > Screen::windowRows) {
    screen_.scrollWindow();
    --edit.startRow;
    place.row -= 1;
  }
  if (place.row >= 1) screen_.put(place.row, place.column, static_cast<std::uint8_t>(c));
}

void Console::placeCursor(const LineEdit& edit, std::size_t index) {
  const ScreenPlace place = cursorPlaceOf(edit, index, Screen::columns);
  screen_.setCursor(std::min(place.row, Screen::windowRows), place.column);
}

// A break taken while a line is read is written after the typed text, as
// Ctrl+C is.
void Console::checkInterruptWhileEditing(LineEdit& edit, const InterruptCheck& check) {
  placeCursor(edit, edit.buffer.size());
  check();
  placeCursor(edit, edit.cursor);
}

std::optional<KeyEvent> Console::nextKey(LineEdit& edit, const InterruptCheck& check) {
  return inputIsConsole_ ? nextKeyFromKeyboard(edit, check) : nextKeyFromInput(edit, check);
}

std::optional<KeyEvent> Console::nextKeyFromKeyboard(LineEdit& edit, const InterruptCheck& check) {
  for (;;) {
    checkInterruptWhileEditing(edit, check);
    if (const auto key = keys_.tryPop()) return key;
    if (keys_.closed()) return std::nullopt;
    screen_.setCursorShape(edit.insertMode ? CursorShape::lowerHalfBlock : CursorShape::underline);
    present(PresentReason::now);
    keys_.waitForActivity();
    screen_.setCursorShape(CursorShape::hidden);
  }
}

std::optional<KeyEvent> Console::nextKeyFromInput(LineEdit& edit, const InterruptCheck& check) {
  // The first byte of a line may keep us waiting on a pipe: show the prompt.
  present(edit.buffer.empty() && edit.cursor == 0 ? PresentReason::now : PresentReason::progress);
  for (;;) {
    const InputByte byte = nextInputByte(ByteUse::lineKey);
    switch (byte.state) {
      case InputByte::State::byte:
        return characterKey(byte.value);
      case InputByte::State::ended:
        return std::nullopt;
      case InputByte::State::signalled:
        checkInterruptWhileEditing(edit, check);
        break;
    }
  }
}

// Text files and pipes here end their lines with 10 alone, where the PC
// keyboard's code is 13: so a 10 ends a line as 13 does, and 13 10 is a
// single line end. A key poll takes every byte as it comes, the 10 left after
// a line that ended with 13 too; that byte still counts as the one before the
// next line's first.
InputByte Console::nextInputByte(ByteUse use) {
  for (;;) {
    InputByte byte = device_.readInputByte();
    if (byte.state != InputByte::State::byte) return byte;
    const bool afterCarriageReturn = lastInputWasCarriageReturn_;
    lastInputWasCarriageReturn_ = byte.value == carriageReturn;
    if (use == ByteUse::lineKey && byte.value == lineFeed) {
      if (afterCarriageReturn) continue;
      byte.value = carriageReturn;
    }
    return byte;
  }
}

PolledKey Console::pollKey() {
  if (!inputIsConsole_) {
    if (outputIsConsole_) present(PresentReason::now);
    const InputByte byte = nextInputByte(ByteUse::polledKey);
    switch (byte.state) {
      case InputByte::State::byte:
        return {KeyOutcome::ready, std::string(1, static_cast<char>(byte.value))};
      case InputByte::State::ended:
        return {KeyOutcome::inputEnded, {}};
      case InputByte::State::signalled:
        return {KeyOutcome::woken, {}};
    }
  }
  const auto key = keys_.tryPop();
  if (!key) return {};
  if (key->kind == KeyKind::character)
    return {KeyOutcome::ready, std::string(1, static_cast<char>(key->code))};
  if (!pollPassesScanCode(key->code)) return {};
  return {KeyOutcome::ready, std::string{'\0', static_cast<char>(key->code)}};
}

KeyOutcome Console::waitForKey() {
  // A redirected input always has its next byte, or its end, for pollKey.
  if (!inputIsConsole_) return KeyOutcome::ready;
  if (!keys_.empty()) return KeyOutcome::ready;
  if (keys_.closed()) return KeyOutcome::inputEnded;
  present(PresentReason::now);
  keys_.waitForActivity();
  return keys_.empty() ? KeyOutcome::woken : KeyOutcome::ready;
}

}  // namespace fattoriale
