#include "engine/result_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace fattoriale {

namespace resultCheck {

namespace {

constexpr std::uint64_t below61 = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t groupBase = 10'000'000;
// Two groups at a time: below 10^14, a small multiplier (below).
constexpr std::uint64_t pairBase = groupBase * groupBase;
// The seed's top group has nine digits; a top group is below 10^9.
constexpr double topGroupLimit = 1e9;

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Unsigned128;
#endif

struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide multiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const Unsigned128 product = static_cast<Unsigned128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  // A 32-bit target: four products of halves.
  constexpr std::uint64_t half = 0xFFFF'FFFF;
  const std::uint64_t lowLow = (a & half) * (b & half);
  const std::uint64_t lowHigh = (a & half) * (b >> 32);
  const std::uint64_t highLow = (a >> 32) * (b & half);
  const std::uint64_t highHigh = (a >> 32) * (b >> 32);
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & half) + (highLow & half);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & half)};
#endif
}

// Arithmetic modulo 2^61 - c, where 2^61 is worth c.
template <std::uint64_t c>
struct Modulo {
  static constexpr std::uint64_t prime = (std::uint64_t{1} << 61) - c;
  static_assert(c < 64);

  static std::uint64_t add(std::uint64_t a, std::uint64_t b) {  // a, b below the prime
    const std::uint64_t sum = a + b;
    return sum >= prime ? sum - prime : sum;
  }

  // a below the prime, b below 2^56: the product is below 2^117, so the part
  // of it above 2^61 is below 2^56, and that times c below 2^61.
  static std::uint64_t multiplySmall(std::uint64_t a, std::uint64_t b) {
    const Wide product = multiplyWide(a, b);
    const std::uint64_t above = (product.high << 3) | (product.low >> 61);
    std::uint64_t rest = (product.low & below61) + above * c;  // below 2^62
    rest = (rest & below61) + (rest >> 61) * c;                // below 2^61 + c
    return rest >= prime ? rest - prime : rest;
  }

  // Any a and b below the prime: b in two parts of 31 bits at most.
  static std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
    constexpr int split = 30;
    const std::uint64_t high =
        multiplySmall(multiplySmall(a, b >> split), std::uint64_t{1} << split);
    return add(high, multiplySmall(a, b & ((std::uint64_t{1} << split) - 1)));
  }

  static std::uint64_t power(std::uint64_t base, int exponent) {
    std::uint64_t result = 1;
    for (; exponent > 0; exponent /= 2) {
      if (exponent % 2 == 1) result = multiply(result, base);
      base = multiply(base, base);
    }
    return result;
  }
};
using ModMersenne = Modulo<1>;
using ModSecond = Modulo<31>;
static_assert(ModMersenne::prime == mersennePrime && ModSecond::prime == secondPrime);

// Four factors at a time are multiplied in plain integers first.
static_assert(carrySave::largestFactor * carrySave::largestFactor * carrySave::largestFactor *
                  carrySave::largestFactor <=
              std::uint64_t{1} << 56);
std::uint64_t fourFactors(std::uint64_t k) {
  return k * (k + 1) * (k + 2) * (k + 3);
}

std::uint64_t digitCount(std::uint64_t value) {
  std::uint64_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

int topOf(const GroupArray& groups) {
  return static_cast<int>(groups.top);
}

std::uint64_t groupAt(const GroupArray& groups, int j) {
  return static_cast<std::uint64_t>(groups.cells[static_cast<std::size_t>(j)]);
}

bool isWholeBelow(double value, double limit) {
  // Clamped first, so that the conversion is always defined (NaN too).
  const double clamped = std::min(limit, std::max(0.0, value));
  return clamped == value && value < limit &&
         static_cast<double>(static_cast<std::uint64_t>(clamped)) == value;
}

bool isWellFormed(const GroupArray& groups) {
  if (!isWholeBelow(groups.top, GroupArray::capacity)) return false;
  const int top = topOf(groups);
  bool whole = true;
  for (int j = 0; j < top; ++j) {
    whole &= isWholeBelow(groups.cells[static_cast<std::size_t>(j)], GroupArray::groupBase);
  }
  const double topGroup = groups.cells[static_cast<std::size_t>(top)];
  return whole && topGroup >= 1 && isWholeBelow(topGroup, topGroupLimit);
}

int trailingZerosOf(const GroupArray& groups) {
  const int top = topOf(groups);
  int j = 0;
  while (j < top && groups.cells[static_cast<std::size_t>(j)] == 0) ++j;
  int zeros = j * GroupArray::groupWidth;
  for (std::uint64_t lowest = groupAt(groups, j); lowest % 10 == 0; lowest /= 10) ++zeros;
  return zeros;
}

int digitsOf(const GroupArray& groups) {
  const int top = topOf(groups);
  return top * GroupArray::groupWidth + static_cast<int>(digitCount(groupAt(groups, top)));
}

}  // namespace

Residues factorialResidues(int n) {
  // Two products side by side for each prime, so that the multiplications
  // overlap.
  std::uint64_t mersenneEven = 1;
  std::uint64_t mersenneOdd = 1;
  std::uint64_t secondEven = 1;
  std::uint64_t secondOdd = 1;
  std::uint64_t k = 1;
  const auto last = static_cast<std::uint64_t>(n);
  for (; k + 7 <= last; k += 8) {
    const std::uint64_t even = fourFactors(k);
    const std::uint64_t odd = fourFactors(k + 4);
    mersenneEven = ModMersenne::multiplySmall(mersenneEven, even);
    mersenneOdd = ModMersenne::multiplySmall(mersenneOdd, odd);
    secondEven = ModSecond::multiplySmall(secondEven, even);
    secondOdd = ModSecond::multiplySmall(secondOdd, odd);
  }
  for (; k <= last; ++k) {
    mersenneEven = ModMersenne::multiplySmall(mersenneEven, k);
    secondEven = ModSecond::multiplySmall(secondEven, k);
  }
  return {ModMersenne::multiply(mersenneEven, mersenneOdd),
          ModSecond::multiply(secondEven, secondOdd)};
}

Residues groupResidues(const GroupArray& groups) {
  // The groups two at a time, in four runs of pairs side by side, each by
  // Horner's rule from its top: the value is the sum of run r times
  // 10^(14 * length * r).
  constexpr int runs = 4;
  const int top = topOf(groups);
  const int pairs = top / 2 + 1;
  const int length = (pairs + runs - 1) / runs;
  const auto pairAt = [&](int i) -> std::uint64_t {
    if (i >= pairs) return 0;
    const std::uint64_t high = 2 * i + 1 <= top ? groupAt(groups, 2 * i + 1) : 0;
    return high * groupBase + groupAt(groups, 2 * i);  // below 10^16
  };
  std::array<std::uint64_t, runs> mersenne{};
  std::array<std::uint64_t, runs> second{};
  for (int t = length - 1; t >= 0; --t) {
    for (std::size_t r = 0; r < runs; ++r) {
      const std::uint64_t pair = pairAt(static_cast<int>(r) * length + t);
      mersenne[r] = ModMersenne::add(ModMersenne::multiplySmall(mersenne[r], pairBase), pair);
      second[r] = ModSecond::add(ModSecond::multiplySmall(second[r], pairBase), pair);
    }
  }
  const std::uint64_t mersenneRun = ModMersenne::power(pairBase, length);
  const std::uint64_t secondRun = ModSecond::power(pairBase, length);
  Residues value;
  for (std::size_t r = runs; r-- > 0;) {
    value.mersenne = ModMersenne::add(ModMersenne::multiply(value.mersenne, mersenneRun), mersenne[r]);
    value.second = ModSecond::add(ModSecond::multiply(value.second, secondRun), second[r]);
  }
  return value;
}

int trailingZerosOfFactorial(int n) {
  int zeros = 0;
  for (int power = 5; power <= n; power *= 5) zeros += n / power;
  return zeros;
}

DigitRange factorialDigitRange(int n) {
  if (n <= 1) return {1, 1};
  // Robbins: ln n! lies between S + 1 / (12n + 1) and S + 1 / (12n), with
  // S = n ln n - n + ln(2 pi n) / 2. The doubles carry S (at most about
  // 1.3 * 10^5 here) within 10^-10; the margin is a thousand times that.
  constexpr double margin = 1e-7;
  constexpr double twoPi = 6.283185307179586;
  const double x = n;
  const double s = x * std::log(x) - x + 0.5 * std::log(twoPi * x);
  const double ln10 = std::log(10.0);
  const double lowest = (s + 1 / (12 * x + 1)) / ln10 - margin;
  const double highest = (s + 1 / (12 * x)) / ln10 + margin;
  return {static_cast<int>(std::floor(lowest)) + 1, static_cast<int>(std::floor(highest)) + 1};
}

}  // namespace resultCheck

bool holdsFactorial(const GroupArray& groups, int n) {
  using namespace resultCheck;
  if (n < 0 || static_cast<std::uint64_t>(n) >= carrySave::largestFactor) return false;
  if (!isWellFormed(groups)) return false;
  if (trailingZerosOf(groups) != trailingZerosOfFactorial(n)) return false;
  const int digits = digitsOf(groups);
  const DigitRange range = factorialDigitRange(n);
  if (digits < range.fewest || digits > range.most) return false;
  return groupResidues(groups) == factorialResidues(n);
}

}  // namespace fattoriale
