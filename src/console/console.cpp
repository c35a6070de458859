#include "console/console.h"

#include <algorithm>

#include "console/number_text.h"

namespace fattoriale {

namespace {

constexpr int width = Screen::columns;
constexpr std::string_view lineEndBytes = "\r\n";
constexpr std::string_view blanks =
    "                                                                                ";
static_assert(blanks.size() == width);

}  // namespace

Console::Console(Screen& screen, KeyQueue& keys, ConsoleDevice& device)
    : screen_(screen),
      keys_(keys),
      device_(device),
      outputIsConsole_(device.outputIsConsole()),
      inputIsConsole_(device.inputIsConsole()) {
  // Row 25 lies outside the window: a cursor found there starts on row 24.
  if (screen_.cursorRow() == Screen::rows) {
    screen_.scrollWindow();
    screen_.setCursor(Screen::windowRows, screen_.cursorColumn());
  }
}

// The same cells as writing the characters one by one with the wrap test
// before each, but each piece that fits in the row goes in with one put and
// one cursor update: the listing prints thousands of items.
void Console::writeRun(std::string_view text) {
  if (!outputIsConsole_) {
    device_.writeOutput(text);
    streamColumn_ += static_cast<int>(text.size());
    return;
  }
  while (!text.empty()) {
    if (screen_.cursorColumn() == Screen::pendingColumn) screenLineEnd();
    const int column = screen_.cursorColumn();
    const std::size_t room = static_cast<std::size_t>(Screen::pendingColumn - column);
    const std::string_view piece = text.substr(0, room);
    screen_.putRun(screen_.cursorRow(), column, piece);
    screen_.setCursor(screen_.cursorRow(), column + static_cast<int>(piece.size()));
    text.remove_prefix(piece.size());
  }
}

void Console::screenLineEnd() {
  if (screen_.cursorRow() < Screen::windowRows) {
    screen_.setCursor(screen_.cursorRow() + 1, 1);
  } else {
    screen_.scrollWindow();
    screen_.setCursor(Screen::windowRows, 1);
  }
}

void Console::advanceLine() {
  if (outputIsConsole_) {
    screenLineEnd();
  } else {
    device_.writeOutput(lineEndBytes);
    streamColumn_ = 1;
  }
}

int Console::outputColumn() const {
  return outputIsConsole_ ? screen_.cursorColumn() : streamColumn_;
}

void Console::printItem(std::string_view item, LineEnd lineEnd) {
  if (!item.empty()) {
    // On a stream the column may lie past 80 after a long item: then nothing fits.
    const int pos = outputColumn() - 1;
    const bool fits = pos < width && item.size() <= static_cast<std::size_t>(width - pos);
    if (pos > 0 && !fits) advanceLine();
    writeRun(item);
  }
  if (lineEnd == LineEnd::end) advanceLine();
  showProgress();
}

void Console::printText(std::string_view text, LineEnd lineEnd) {
  printItem(text, lineEnd);
}

void Console::printNumber(double value, LineEnd lineEnd) {
  std::string item = numberText(value);
  item += ' ';
  printItem(item, lineEnd);
}

void Console::printSpaces(std::int16_t count) {
  const int n = std::max<int>(count, 0) % width;
  // No blanks write nothing anywhere: the listing prints them after every group.
  if (n > 0) writeRun(blanks.substr(0, static_cast<std::size_t>(n)));
  showProgress();
}

void Console::clearScreen() {
  screen_.clear();
  showProgress();
}

void Console::writeChars(std::string_view text) {
  writeRun(text);
  showProgress();
}

// Output that goes on is offered for showing once per row it reaches, not
// once per item: a listing prints 11 items to a row, and every offer costs
// the device a look at its clock.
void Console::showProgress() {
  if (!outputIsConsole_) return;
  const ProgressMark mark{screen_.cursorRow(), screen_.scrollCount()};
  if (mark == lastProgress_) return;
  lastProgress_ = mark;
  present(PresentReason::progress);
}

void Console::present(PresentReason reason) {
  device_.present(screen_, screen_.takeScrolledOff(), reason);
}

void Console::flush() {
  present(PresentReason::now);
}

}  // namespace fattoriale
