#include "console/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace fattoriale {
namespace {

constexpr std::size_t shownDigits = 16;

// Enough digits after the point for the exact expansion of every double (at most 767
// significant digits), so the part cut off after the 16th digit is seen exactly.
constexpr int exactPrecision = 770;

// The 16th digit goes up when the part cut off is at least 1 - 922e16 / 2^64 of a unit
// (a rounding increment of 922 x 2^-64 on the value scaled into [0.1, 1)). These are the
// exact decimals of that fraction, a dyadic rational with 48 of them.
constexpr std::string_view roundUpFraction = "50018279848418245592256425879895687103271484375";

// The value shown is 0.G x 10^k, G having n significant digits and no trailing zero.
struct ShownDigits {
  std::array<char, shownDigits> g{};
  std::size_t n = 0;
  int k = 0;
};

bool cutPartRoundsUp(std::string_view cut) {
  return cut.substr(0, roundUpFraction.size()) >= roundUpFraction;
}

// Adds one unit to the 16th digit; a carry out of the first digit leaves "1000..." and
// raises k.
void incrementLastDigit(ShownDigits& digits) {
  for (std::size_t i = shownDigits; i-- > 0;) {
    if (digits.g[i] != '9') {
      ++digits.g[i];
      return;
    }
    digits.g[i] = '0';
  }
  digits.g[0] = '1';
  ++digits.k;
}

void dropTrailingZeros(ShownDigits& digits) {
  digits.n = shownDigits;
  while (digits.n > 1 && digits.g[digits.n - 1] == '0') --digits.n;
}

ShownDigits shownDigitsOf(double magnitude) {
  // The scientific form is d.ddd...e[+-]x, every digit exact.
  std::array<char, exactPrecision + 16> buffer;
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                 std::chars_format::scientific, exactPrecision)
                       .ptr;
  const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = text.find('e');
  int exponent = 0;
  const char* exponentStart = text.data() + e + 1;
  if (*exponentStart == '+') ++exponentStart;
  std::from_chars(exponentStart, end, exponent);

  ShownDigits digits;
  digits.k = exponent + 1;
  digits.g[0] = text[0];
  const std::string_view fraction = text.substr(2, e - 2);
  for (std::size_t i = 1; i < shownDigits; ++i) digits.g[i] = fraction[i - 1];
  if (cutPartRoundsUp(fraction.substr(shownDigits - 1))) incrementLastDigit(digits);
  dropTrailingZeros(digits);
  return digits;
}

void appendExponent(std::string& out, int exponent) {
  out += 'D';
  out += exponent >= 0 ? '+' : '-';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  std::array<char, 4> buffer;
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude).ptr;
  out.append(buffer.data(), end);
}

void appendLayout(std::string& out, const ShownDigits& digits) {
  const std::string_view g(digits.g.data(), digits.n);
  const int n = static_cast<int>(digits.n);
  const int k = digits.k;
  constexpr int most = static_cast<int>(shownDigits);
  if (k <= most && n - k <= most) {
    if (k >= n) {
      out += g;
      out.append(static_cast<std::size_t>(k - n), '0');
    } else if (k > 0) {
      out += g.substr(0, static_cast<std::size_t>(k));
      out += '.';
      out += g.substr(static_cast<std::size_t>(k));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-k), '0');
      out += g;
    }
    return;
  }
  out += g[0];
  if (n > 1) {
    out += '.';
    out += g.substr(1);
  }
  appendExponent(out, k - 1);
}

}  // namespace

std::string numberText(double x) {
  std::string out(1, x < 0 ? '-' : ' ');
  const double magnitude = std::fabs(x);
  // Whole numbers below 10^16 show all their digits and nothing else: the digit groups of
  // a listing take this road.
  if (magnitude < 1e16 && magnitude == std::floor(magnitude)) {
    std::array<char, 20> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                   static_cast<std::uint64_t>(magnitude))
                         .ptr;
    out.append(buffer.data(), end);
    return out;
  }
  appendLayout(out, shownDigitsOf(magnitude));
  return out;
}

}  // namespace fattoriale
