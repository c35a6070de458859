// Shown digits and read values against exact rational arithmetic from GMP, which shares
// nothing with the conversions of the standard library.

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "console/number_text.h"

namespace fattoriale {
namespace {

// A shown number as 0.G x 10^k, G without zeros at either end.
struct Shown {
  std::string g;
  int k = 0;
  bool operator==(const Shown&) const = default;
};

std::string stripZeros(std::string digits, int& k) {
  const std::size_t first = digits.find_first_not_of('0');
  k -= static_cast<int>(first);
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

// Reads G and k back from a text of numberText.
Shown shownIn(const std::string& text) {
  std::string body = text.substr(1);
  Shown shown;
  const std::size_t d = body.find('D');
  if (d != std::string::npos) {
    shown.k = std::stoi(body.substr(d + 1)) + 1;
    body.erase(d);
    if (body.size() > 1) body.erase(1, 1);
    shown.g = stripZeros(body, shown.k);
    return shown;
  }
  const std::size_t point = body.find('.');
  shown.k = static_cast<int>(point == std::string::npos ? body.size() : point);
  if (point != std::string::npos) body.erase(point, 1);
  shown.g = stripZeros(body, shown.k);
  return shown;
}

// The rule worked with whole numbers: |x| = N x 10^-s exactly, the first 16 digits of N
// go up when the rest R of r digits has R x 2^64 >= 10^r x (2^64 - 922 x 10^16).
Shown exactShown(double x) {
  int binaryExponent = 0;
  const double fraction = std::frexp(std::fabs(x), &binaryExponent);
  // The 53-bit mantissa straight from the double, which GMP takes exactly: an unsigned long
  // has only 32 bits on some systems.
  mpz_class n(std::ldexp(fraction, 53));
  const int e = binaryExponent - 53;
  int decimalShift = 0;
  if (e >= 0) {
    n <<= static_cast<unsigned>(e);
  } else {
    mpz_class five;
    mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(-e));
    n *= five;
    decimalShift = -e;
  }
  std::string digits = n.get_str();
  int k = static_cast<int>(digits.size()) - decimalShift;
  if (digits.size() > 16) {
    const std::string rest = digits.substr(16);
    digits.erase(16);
    mpz_class r(rest, 10);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, rest.size());
    const mpz_class twoTo64 = mpz_class(1) << 64;
    if (r * twoTo64 >= scale * (twoTo64 - mpz_class("9220000000000000000", 10))) {
      mpz_class up(digits, 10);
      up += 1;
      digits = up.get_str();
      if (digits.size() > 16) ++k;
    }
  }
  Shown shown;
  int unused = 0;
  shown.g = stripZeros(digits, unused);
  shown.k = k;
  return shown;
}

double randomDouble(std::mt19937_64& random) {
  for (;;) {
    const std::uint64_t bits = random();
    const double x = std::bit_cast<double>(bits);
    if (std::isfinite(x) && x != 0) return x;
  }
}

TEST(NumberTextOracle, ShownDigitsAreTheExactValueCutAfterTheIncrement) {
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    // Random bits cover every exponent; whole numbers and short decimals are the usual.
    double x = randomDouble(random);
    if (i % 4 == 1) x = static_cast<double>(random() >> (random() % 64));
    if (i % 4 == 2) x = static_cast<double>(random() % 100000000) / 128;
    if (x == 0) continue;
    const std::string text = numberText(x);
    const Shown expected = exactShown(x);
    ASSERT_EQ(shownIn(text), expected) << text << " for " << std::hexfloat << x;
    const int n = static_cast<int>(expected.g.size());
    const bool plain = expected.k <= 16 && n - expected.k <= 16;
    ASSERT_EQ(text.find('D') == std::string::npos, plain) << text;
  }
}

// Checks that y is the double nearest to v, ties to even, by exact comparison with the
// doubles on either side.
bool isNearest(const mpq_class& v, double y) {
  const mpq_class distance = abs(v - mpq_class(y));
  const bool even = (std::bit_cast<std::uint64_t>(y) & 1) == 0;
  for (double toward :
       {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}) {
    const double neighbour = std::nextafter(y, toward);
    mpq_class other;
    if (std::isinf(neighbour)) {
      mpz_class limit = mpz_class(1) << 1024;
      other = std::signbit(neighbour) ? mpq_class(-limit) : mpq_class(limit);
    } else {
      other = mpq_class(neighbour);
    }
    const mpq_class otherDistance = abs(v - other);
    if (otherDistance < distance || (otherDistance == distance && !even)) return false;
  }
  return true;
}

TEST(NumberTextOracle, ReadValueIsTheNearestDoubleToTheFirstEighteenDigits) {
  std::mt19937_64 random(7);
  const mpz_class twoTo1024 = mpz_class(1) << 1024;
  const mpq_class threshold(twoTo1024 - (mpz_class(1) << 970));
  for (int i = 0; i < 20000; ++i) {
    const int length = 1 + static_cast<int>(random() % 22);
    std::string digits(static_cast<std::size_t>(length), '0');
    for (char& c : digits) c = static_cast<char>('0' + random() % 10);
    digits[0] = static_cast<char>('1' + random() % 9);
    const int exponent = static_cast<int>(random() % 680) - 360;
    const bool negative = random() % 2 == 1;
    const std::string line = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);

    const std::string kept = digits.substr(0, 18);
    mpq_class v(mpz_class(kept, 10));
    mpz_class power;
    const int placed = exponent + length - static_cast<int>(kept.size());
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(placed)));
    v = placed >= 0 ? mpq_class(v * power) : mpq_class(v / power);

    const ParsedNumber parsed = parseNumber(line);
    if (v >= threshold) {
      ASSERT_EQ(parsed.status, ParseStatus::overflow) << line;
      continue;
    }
    ASSERT_EQ(parsed.status, ParseStatus::ok) << line;
    ASSERT_EQ(parsed.fieldLength, line.size()) << line;
    ASSERT_EQ(std::signbit(parsed.value), negative) << line;
    ASSERT_TRUE(isNearest(v, std::fabs(parsed.value))) << line << " read as " << parsed.value;
  }
}

}  // namespace
}  // namespace fattoriale
