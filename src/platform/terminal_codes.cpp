/*
 * Formats the numbers inside escape sequences in fixed buffers.
 */
#include "platform/terminal_codes.h"

namespace fattoriale::codes {

DecimalText decimalText(int n) {
  DecimalText text;
  char reversed[sizeof text.digits];
  std::size_t count = 0;
  // Units come first: 24 is gathered as 4, 2, then reversed; 0 still gives one digit.
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < sizeof reversed);
  while (count > 0) text.digits[text.length++] = reversed[--count];
  return text;
}

}  // namespace fattoriale::codes
