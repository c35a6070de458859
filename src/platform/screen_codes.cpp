/*
 * Turns the terminal type's parameter strings into bytes: an entry's own form goes through
 * modes_.format, an ansi form through the codes helpers. The constructor formats row starts and
 * cursor styles up front, while addresses and whole-screen resets get tables that are filled on
 * demand. Callers count rows and columns from 1, but the entry's strings receive them from 0.
 */
#include "platform/screen_codes.h"

#include <utility>

#include "platform/terminal_codes.h"

namespace fattoriale {

using Form = ParameterString::Form;

ScreenCodes::ScreenCodes(TerminalModes modes) : modes_(std::move(modes)) {
  // Slot 0 stays empty, so that a row serves as its own index.
  for (int row = 1; row <= handBackRows; ++row) {
    std::string& start = rowStarts_[static_cast<std::size_t>(row)];
    if (modes_.cursorAddress.form == Form::entry) {
      start = formatted(modes_.cursorAddress, row - 1, 0);
    } else {
      codes::appendCursorPosition(start, row, 1);
    }
  }
  for (int style = 0; style < cursorStyles; ++style) {
    std::string& set = cursorStyles_[static_cast<std::size_t>(style)];
    if (modes_.cursorStyle.form == Form::entry) {
      set = formatted(modes_.cursorStyle, style, 0);
    } else if (modes_.cursorStyle.form == Form::ansi) {
      codes::appendCursorStyle(set, style);
    }
  }
  if (modes_.cursorAddress.form == Form::entry) {
    addresses_.resize(static_cast<std::size_t>(addressRows * addressColumns));
  }
  // Sized once and never again: growing the table later could move strings whose views
  // wholeScreen() has given out.
  if (modes_.scrollRegion.form == Form::entry) {
    wholeScreens_.resize(static_cast<std::size_t>(tallestScreen + 1));
  }
}

const ScreenCodes& ScreenCodes::builtIn() {
  static const ScreenCodes codes;
  return codes;
}

void ScreenCodes::appendCursorAddress(std::string& out, int row, int column) const {
  if (modes_.cursorAddress.form != Form::entry) {
    codes::appendCursorPosition(out, row, column);
    return;
  }
  // Column 1 is served from the row starts, so its slots in addresses_ stay unused.
  if (column == 1 && row >= 1 && row <= handBackRows) {
    out.append(rowStarts_[static_cast<std::size_t>(row)]);
    return;
  }
  // Positions outside the table are formatted on each call, which keeps the index below in range.
  if (row < 1 || row > addressRows || column < 1 || column > addressColumns) {
    out.append(formatted(modes_.cursorAddress, row - 1, column - 1));
    return;
  }
  // Row by row: with 81 address columns, row 2, column 3 is slot 1 * 81 + 2 = 83.
  std::string& address =
      addresses_[static_cast<std::size_t>((row - 1) * addressColumns + column - 1)];
  if (address.empty()) address = formatted(modes_.cursorAddress, row - 1, column - 1);
  out.append(address);
}

void ScreenCodes::appendScrollRegion(std::string& out, int top, int bottom) const {
  if (modes_.scrollRegion.form == Form::ansi) {
    codes::appendScrollRegion(out, top, bottom);
  } else if (modes_.scrollRegion.form == Form::entry) {
    out.append(formatted(modes_.scrollRegion, top - 1, bottom - 1));
  }
}

std::string_view ScreenCodes::cursorStyle(int style) const {
  if (style < 0 || style >= cursorStyles) return {};
  return cursorStyles_[static_cast<std::size_t>(style)];
}

std::string_view ScreenCodes::rowStart(int row) const {
  if (row < 1 || row > handBackRows) return {};
  return rowStarts_[static_cast<std::size_t>(row)];
}

void ScreenCodes::prepareWholeScreen(int height) const {
  if (modes_.scrollRegion.form != Form::entry || height < 1 || height > tallestScreen) return;
  std::string& reset = wholeScreens_[static_cast<std::size_t>(height)];
  // A filled slot is not written again, so views of it stay valid; height 24 formats the region 0
  // to 23.
  if (reset.empty()) reset = formatted(modes_.scrollRegion, 0, height - 1);
}

std::string_view ScreenCodes::wholeScreen(int height) const {
  switch (modes_.scrollRegion.form) {
    case Form::ansi:
      return codes::resetScrollRegion;
    case Form::entry:
      if (height < 1 || height > tallestScreen) return {};
      return wholeScreens_[static_cast<std::size_t>(height)];
    case Form::none:
      break;
  }
  return {};
}

// Without a formatter the result is empty, and the sequence is simply left out.
std::string ScreenCodes::formatted(const ParameterString& string, int first, int second) const {
  return modes_.format != nullptr ? modes_.format(string.text, first, second) : std::string();
}

}  // namespace fattoriale
