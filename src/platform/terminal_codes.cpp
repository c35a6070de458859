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

}  // namespace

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
