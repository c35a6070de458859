#include "platform/terminal_codes.h"

namespace fattoriale::codes {
namespace {

void appendNumber(std::string& out, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) out.push_back(digits[--count]);
}

char* put(char* at, std::string_view text) {
  for (char c : text) *at++ = c;
  return at;
}

char* putNumber(char* at, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 4);
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace

std::size_t crashHandBack(CrashBuffer& buffer, int row, int cursorStyle, bool cursorShown,
                          std::string_view keypadOff) {
  char* at = buffer;
  at = put(at, resetScrollRegion);
  at = put(at, wrapOn);
  if (cursorStyle >= 0) {
    at = put(at, "\x1b[");
    at = putNumber(at, cursorStyle);
    at = put(at, " q");
  }
  if (cursorShown) at = put(at, showCursor);
  // The row's address still fits after it: at most 8 bytes.
  constexpr std::size_t rowAddress = 8;
  const auto room = static_cast<std::size_t>(buffer + sizeof buffer - at) - rowAddress;
  at = put(at, keypadOff.substr(0, room));
  at = put(at, "\x1b[");
  at = putNumber(at, row);
  *at++ = 'H';
  return static_cast<std::size_t>(at - buffer);
}

void appendCursorStyle(std::string& out, int style) {
  out.append("\x1b[");
  appendNumber(out, style);
  out.append(" q");
}

void appendCursorPosition(std::string& out, int row, int column) {
  out.append("\x1b[");
  if (row != 1 || column != 1) appendNumber(out, row);
  if (column != 1) {
    out.push_back(';');
    appendNumber(out, column);
  }
  out.push_back('H');
}

void appendScrollRegion(std::string& out, int top, int bottom) {
  out.append("\x1b[");
  appendNumber(out, top);
  out.push_back(';');
  appendNumber(out, bottom);
  out.push_back('r');
}

}  // namespace fattoriale::codes
