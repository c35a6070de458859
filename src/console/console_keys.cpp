// Line input and the key poll: the line editor on the screen, its keys from
// the keyboard queue or, when the standard input is redirected, its bytes.

#include <algorithm>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/supervisor.h"

namespace fattoriale {

namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;

// Extended keys that pollKey passes on as the code 0 and the scan code.
constexpr bool pollPassesScanCode(std::uint8_t code) {
  return code == 3 || (code >= 15 && code <= 25) || (code >= 30 && code <= 38) ||
         (code >= 44 && code <= 50) || (code >= 59 && code <= 68) || (code >= 71 && code <= 73) ||
         code == 75 || code == 77 || (code >= 79 && code <= 140);
}

}  // namespace

std::string Console::readLine() {
  if (screen_.cursorColumn() == Screen::pendingColumn) screenLineEnd();
  LineEdit edit;
  edit.startRow = screen_.cursorRow();
  edit.startColumn = screen_.cursorColumn();
  for (;;) {
    const KeyEvent key = nextKey(edit);
    const EditChange change = applyKey(edit, editKeyOf(key), key.code);
    if (change.beep) screen_.beep();
    redisplay(edit, change.changedFrom, change.oldLength);
    switch (change.outcome) {
      case EditOutcome::editing:
        break;
      case EditOutcome::ended:
        // The screen cursor stays where Enter found it.
        if (!outputIsConsole_) writeRun(edit.buffer);
        return std::move(edit.buffer);
      case EditOutcome::interrupted:
        supervisor_->breakProgram();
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
void Console::checkInterruptWhileEditing(LineEdit& edit) {
  placeCursor(edit, edit.buffer.size());
  supervisor_->checkInterrupt();
  placeCursor(edit, edit.cursor);
}

KeyEvent Console::nextKey(LineEdit& edit) {
  return inputIsConsole_ ? nextKeyFromKeyboard(edit) : nextKeyFromInput(edit);
}

KeyEvent Console::nextKeyFromKeyboard(LineEdit& edit) {
  for (;;) {
    checkInterruptWhileEditing(edit);
    if (const auto key = keys_.tryPop()) return *key;
    if (keys_.closed()) {
      placeCursor(edit, edit.buffer.size());
      supervisor_->reportFailure(error::inputPastEndOfFile);
    }
    screen_.setCursorShape(edit.insertMode ? CursorShape::lowerHalfBlock : CursorShape::underline);
    device_.present(screen_, PresentReason::beforeWait);
    keys_.waitForActivity();
    screen_.setCursorShape(CursorShape::hidden);
  }
}

KeyEvent Console::nextKeyFromInput(LineEdit& edit) {
  // The first byte of a line may keep us waiting on a pipe: show the prompt.
  device_.present(screen_, edit.buffer.empty() && edit.cursor == 0 ? PresentReason::beforeWait
                                                                   : PresentReason::progress);
  for (;;) {
    const int byte = device_.readInputByte();
    if (byte == inputInterrupted) {
      checkInterruptWhileEditing(edit);
      supervisor_->checkTermination();
      continue;
    }
    if (byte == inputEnded) {
      placeCursor(edit, edit.buffer.size());
      supervisor_->reportFailure(error::inputPastEndOfFile);
    }
    // Text files and pipes here end their lines with 10 alone, where the PC
    // keyboard's code is 13: so 10 ends a line as 13 does, and 13 10 is a
    // single line end (the 10 after a 13 is passed over).
    const bool afterCarriageReturn = lastInputWasCarriageReturn_;
    lastInputWasCarriageReturn_ = byte == carriageReturn;
    if (byte == lineFeed) {
      if (afterCarriageReturn) continue;
      return characterKey(carriageReturn);
    }
    return characterKey(static_cast<std::uint8_t>(byte));
  }
}

// The next byte of a redirected input for pollKey, whatever it is: the 10
// left after a line that ended with 13 is a key here. It still counts as the
// byte before the next line's first.
int Console::nextInputByte() {
  if (outputIsConsole_) device_.present(screen_, PresentReason::beforeWait);
  for (;;) {
    const int byte = device_.readInputByte();
    if (byte == inputInterrupted) {
      supervisor_->checkTermination();
      continue;
    }
    // The end of the input at a key wait gets the same report as inside a
    // line: an input cut short is a failure, not a normal end.
    if (byte == inputEnded) supervisor_->reportFailure(error::inputPastEndOfFile);
    lastInputWasCarriageReturn_ = byte == carriageReturn;
    return byte;
  }
}

std::string Console::pollKey() {
  if (!inputIsConsole_) return std::string(1, static_cast<char>(nextInputByte()));
  const auto key = keys_.tryPop();
  if (!key) return {};
  if (key->kind == KeyKind::character) return std::string(1, static_cast<char>(key->code));
  if (!pollPassesScanCode(key->code)) return {};
  return std::string{'\0', static_cast<char>(key->code)};
}

void Console::waitForKey() {
  // A redirected input always has its next byte, or its end, for pollKey.
  if (!inputIsConsole_) return;
  for (;;) {
    supervisor_->checkTermination();
    if (!keys_.empty()) return;
    if (keys_.closed()) supervisor_->reportFailure(error::inputPastEndOfFile);
    device_.present(screen_, PresentReason::beforeWait);
    keys_.waitForActivity();
  }
}

}  // namespace fattoriale
