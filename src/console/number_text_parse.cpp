#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/number_text.h"

namespace fattoriale {
namespace {

constexpr int keptDigits = 18;

// Past this an exponent only grows more absurd; the cap keeps the sum with the point's
// position far from wrapping, as no line is anywhere near this long.
constexpr std::int64_t exponentCap = 100'000'000'000'000'000;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Blanks that vanish inside a decimal number.
bool isInnerBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Blanks passed over after a complete field.
bool isTrailingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

struct Cursor {
  std::string_view text;
  std::size_t pos = 0;

  // The next character in upper case, or 0 past the end (no step takes a 0 byte).
  char peek() const { return pos < text.size() ? upper(text[pos]) : '\0'; }
  bool atEnd() const { return pos >= text.size(); }
  void skipInnerBlanks() {
    while (!atEnd() && isInnerBlank(text[pos])) ++pos;
  }
  void skipTrailingBlanks() {
    while (!atEnd() && isTrailingBlank(text[pos])) ++pos;
  }
  // Consumes the next character, then the blanks that follow it inside a number.
  void takeInNumber() {
    ++pos;
    skipInnerBlanks();
  }
};

// What a decimal field holds, before its value is formed.
struct DecimalField {
  bool negative = false;
  bool anyDigit = false;
  bool point = false;
  bool exponentLetter = false;
  std::uint64_t significand = 0;  // the first 18 significant digits
  int significantDigits = 0;      // how many of those there are
  std::int64_t scale = 0;         // the significand is to be multiplied by 10^scale
};

void readMantissa(Cursor& cursor, DecimalField& field) {
  for (;;) {
    const char c = cursor.peek();
    if (c == '.') {
      if (!field.point) {
        field.point = true;
        cursor.takeInNumber();
        continue;
      }
      if (!field.anyDigit) cursor.takeInNumber();
      return;
    }
    if (!isDigit(c)) return;
    field.anyDigit = true;
    const int digit = c - '0';
    if (field.significantDigits == 0 && digit == 0) {
      if (field.point) --field.scale;
    } else if (field.significantDigits < keptDigits) {
      field.significand = field.significand * 10 + static_cast<std::uint64_t>(digit);
      ++field.significantDigits;
      if (field.point) --field.scale;
    } else if (!field.point) {
      ++field.scale;
    }
    cursor.takeInNumber();
  }
}

std::int64_t readExponent(Cursor& cursor) {
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.takeInNumber();
  }
  std::int64_t exponent = 0;
  while (isDigit(cursor.peek())) {
    if (exponent < exponentCap) exponent = exponent * 10 + (cursor.peek() - '0');
    cursor.takeInNumber();
  }
  return negative ? -exponent : exponent;
}

struct DecimalValue {
  bool overflow = false;
  double value = 0;
};

DecimalValue decimalValue(const DecimalField& field) {
  if (field.significand == 0) return {};
  const std::int64_t magnitudeOrder = field.significantDigits + field.scale;
  // From 10^310 up a value lies beyond the overflow threshold, below 10^-330 under half the
  // smallest double.
  if (magnitudeOrder > 310) return {true, 0};
  if (magnitudeOrder < -330) return {false, field.negative ? -0.0 : 0.0};

  // Correct rounding (ties to even, gradual underflow) comes from the C library's strtod on
  // the kept digits with their exponent, which glibc rounds exactly with whole numbers of its
  // own (libc++ has no from_chars for a double). A value that rounds to infinity is one at or
  // above the overflow threshold. The text has no point, so the locale's decimal separator has
  // no say.
  std::array<char, 48> buffer;
  char* end = std::to_chars(buffer.data(), buffer.data() + 24, field.significand).ptr;
  *end = 'e';
  end = std::to_chars(end + 1, buffer.data() + buffer.size() - 1, field.scale).ptr;
  *end = '\0';
  const double magnitude = std::strtod(buffer.data(), nullptr);
  if (std::isinf(magnitude)) return {true, 0};
  return {false, field.negative ? -magnitude : magnitude};
}

bool hasIntegerForm(const DecimalField& field, const DecimalValue& value, double lowest,
                    double highest) {
  return field.anyDigit && !field.point && !field.exponentLetter && !value.overflow &&
         value.value >= lowest && value.value <= highest;
}

// Looks at the character after a number and consumes it when it is a fitting type mark;
// false when the mark does not suit the number.
bool takeTypeMark(Cursor& cursor, bool int16Form, bool int32Form) {
  const char mark = cursor.peek();
  if (mark == '#' || mark == '!') {
    ++cursor.pos;
  } else if (mark == '%') {
    if (!int16Form) return false;
    ++cursor.pos;
  } else if (mark == '&') {
    if (!int32Form) return false;
    ++cursor.pos;
  }
  return true;
}

ParsedNumber parseDecimal(std::string_view text) {
  Cursor cursor{text};
  DecimalField field;
  cursor.skipInnerBlanks();
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    field.negative = cursor.peek() == '-';
    cursor.takeInNumber();
  }
  readMantissa(cursor, field);
  std::int64_t exponent = 0;
  if (cursor.peek() == 'E' || cursor.peek() == 'D') {
    field.exponentLetter = true;
    cursor.takeInNumber();
    exponent = readExponent(cursor);
  }
  field.scale += exponent;

  const DecimalValue value = decimalValue(field);
  const bool int16Form = hasIntegerForm(field, value, -32768, 32767);
  const bool int32Form = hasIntegerForm(field, value, -2147483648.0, 2147483647.0);
  if (!takeTypeMark(cursor, int16Form, int32Form)) return {ParseStatus::typeMismatch, 0, 0};
  if (value.overflow) return {ParseStatus::overflow, 0, 0};
  cursor.skipTrailingBlanks();
  return {ParseStatus::ok, value.value, cursor.pos};
}

int digitValue(char c, int base) {
  int value = base;
  if (isDigit(c)) value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

ParsedNumber parsePrefixed(std::string_view text) {
  Cursor cursor{text, 1};
  int base = 8;
  if (cursor.peek() == 'H' || cursor.peek() == 'O') {
    base = cursor.peek() == 'H' ? 16 : 8;
    ++cursor.pos;
  }
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    ++cursor.pos;
  }
  constexpr std::uint64_t limit32 = std::uint64_t{1} << 32;
  std::uint64_t u = 0;
  bool anyDigit = false;
  bool beyond32Bits = false;
  for (int digit = 0; (digit = digitValue(cursor.peek(), base)) >= 0; ++cursor.pos) {
    anyDigit = true;
    u = u * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (u >= limit32) {
      beyond32Bits = true;
      u %= limit32;
    }
  }
  const std::uint64_t w = negative && u != 0 ? limit32 - u : u;
  const bool valid = anyDigit && !beyond32Bits;
  const bool int16Form = valid && (w < 65536 || (negative && u <= 32768));
  const bool int32Form = valid && (negative ? u <= (limit32 >> 1) : u < (limit32 >> 1));
  const bool markedLong = cursor.peek() == '&';
  if (!takeTypeMark(cursor, int16Form, int32Form)) return {ParseStatus::typeMismatch, 0, 0};

  // Two's complement in 16 bits unless the number needs more or is marked as long.
  double value = 0;
  if (w < 65536 && !markedLong) {
    value = static_cast<double>(w >= 32768 ? static_cast<std::int64_t>(w) - 65536
                                           : static_cast<std::int64_t>(w));
  } else {
    value = static_cast<double>(w >= (limit32 >> 1) ? static_cast<std::int64_t>(w) - (1LL << 32)
                                                    : static_cast<std::int64_t>(w));
  }
  cursor.skipTrailingBlanks();
  return {ParseStatus::ok, value, cursor.pos};
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
  if (!text.empty() && text[0] == '&') return parsePrefixed(text);
  return parseDecimal(text);
}

}  // namespace fattoriale
