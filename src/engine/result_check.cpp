#include "engine/result_check.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cfloat>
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
constexpr std::uint64_t topGroupLimit = 1'000'000'000;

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

// Arithmetic modulo 2^61 - c, where 2^61 is worth c. The running values stay
// below 2^62 without being fully reduced, which saves a comparison a step;
// reduce brings one below the prime.
template <std::uint64_t c>
struct Modulo {
  static constexpr std::uint64_t prime = (std::uint64_t{1} << 61) - c;
  // c is 2^cBits - 1, so that x * c is a shift and a subtraction: the
  // multiplier is the busiest unit here.
  static constexpr int cBits = std::countr_one(c);
  static_assert(c == (std::uint64_t{1} << cBits) - 1 && cBits <= 5);
  static std::uint64_t timesC(std::uint64_t x) { return (x << cBits) - x; }

  // The part above 2^61 folded down: for a product below 2^(61 + k), below
  // 2^61 + 2^(k + 5).
  static std::uint64_t fold(Wide product) {
    const std::uint64_t above = (product.high << 3) | (product.low >> 61);
    return (product.low & below61) + timesC(above);
  }

  // a below 2^62, b below 2^47: the product is below 2^109, the result below
  // 2^61 + 2^53.
  static std::uint64_t multiplyNarrow(std::uint64_t a, std::uint64_t b) {
    return fold(multiplyWide(a, b));
  }

  // a below 2^62, b below 2^56: the product is below 2^118, once folded
  // below 2^61 + 2^(57 + cBits), which is below 2^62 for the Mersenne prime;
  // for the other, twice folded below 2^61 + 2^7.
  static std::uint64_t multiplyWideOperand(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t once = fold(multiplyWide(a, b));
    if constexpr (c == 1) return once;
    return (once & below61) + timesC(once >> 61);
  }

  // Any a below 2^64, to below the prime.
  static std::uint64_t reduce(std::uint64_t a) {
    const std::uint64_t once = (a & below61) + timesC(a >> 61);  // below 2^61 + 8c
    return once >= prime ? once - prime : once;
  }

  // a and b below 2^62: b in two parts of 32 bits at most.
  static std::uint64_t multiply(std::uint64_t a, std::uint64_t b) {
    constexpr int split = 31;
    const std::uint64_t high =
        multiplyWideOperand(multiplyWideOperand(a, b >> split), std::uint64_t{1} << split);
    return reduce(high + multiplyWideOperand(a, b & ((std::uint64_t{1} << split) - 1)));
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

std::uint64_t digitCount(std::uint64_t value) {
  std::uint64_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

int topOf(const GroupArray& groups) {
  return static_cast<int>(groups.top);
}

// A well-formed group, the top one too, fits in 32 bits.
static_assert(topGroupLimit < 2'147'483'648);
std::uint64_t groupAt(const GroupArray& groups, int j) {
  return static_cast<std::uint32_t>(groups.cells[static_cast<std::size_t>(j)]);
}

// A group as a whole number, and 1 when it is not one from 0 to below limit.
// Without a branch or a conversion of a double that may be out of range: a
// value from 0 to below 2^52 plus 2^52 is rounded to a whole number, which
// the low bits of the sum then hold. Any other value gives bits that are no
// whole number below limit, or a whole number other than the value.
struct GroupValue {
  std::uint64_t whole;
  int malformed;
};
constexpr double twoTo52 = 4'503'599'627'370'496.0;
GroupValue readGroup(double value, std::uint64_t limit) {
  const std::uint64_t whole =
      std::bit_cast<std::uint64_t>(value + twoTo52) - std::bit_cast<std::uint64_t>(twoTo52);
  const bool other = static_cast<double>(static_cast<std::int64_t>(whole)) != value;
  return {whole, static_cast<int>(whole >= limit) | static_cast<int>(other)};
}

bool isTopAnIndex(const GroupArray& groups) {
  return readGroup(groups.top, GroupArray::capacity).malformed == 0;
}

struct GroupReading {
  Residues residues;
  // A group below the top not from 0 to 9,999,999, or the top one not from
  // 0 to 10^9 - 1 (that it is not 0 is not seen here).
  bool malformed = false;
};

// The groups two at a time (below 10^16, the top pair included), from the
// lowest, into pairs; the residues are formed from them in four runs side by
// side, so the pairs are padded with zeros to four runs of the same length.
constexpr int runs = 4;
constexpr int mostPairs = (GroupArray::capacity + 1) / 2;
using Pairs = std::array<std::uint64_t, (mostPairs + runs - 1) / runs * runs>;

struct PairsRead {
  int count;  // padded
  bool malformed;
};

#if defined(__SSE2__) && FLT_EVAL_METHOD == 0
#define FATTORIALE_GROUPS_IN_VECTORS 1
// Whether groups 0 to count - 1 are whole numbers from 0 to 9,999,999, two
// at a time in one register: a value plus 2^52 and minus it again is rounded
// to a whole number, which in double precision differs from a value that is
// not one (NaN included).
bool lowerGroupsAreWellFormed(const double* cells, int count) {
  const __m128d shift = _mm_set1_pd(twoTo52);
  const __m128d zero = _mm_setzero_pd();
  const __m128d limit = _mm_set1_pd(GroupArray::groupBase);
  const auto malformedOf = [&](const double* two) {
    const __m128d groups = _mm_loadu_pd(two);
    const __m128d rounded = _mm_sub_pd(_mm_add_pd(groups, shift), shift);
    return _mm_or_pd(_mm_cmpneq_pd(rounded, groups),
                     _mm_or_pd(_mm_cmplt_pd(groups, zero), _mm_cmpnlt_pd(groups, limit)));
  };
  // Four at a time, so that the masks are joined in a tree.
  __m128d malformed = zero;
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    malformed = _mm_or_pd(malformed, _mm_or_pd(malformedOf(cells + j), malformedOf(cells + j + 2)));
  }
  for (; j + 2 <= count; j += 2) malformed = _mm_or_pd(malformed, malformedOf(cells + j));
  bool wellFormed = _mm_movemask_pd(malformed) == 0;
  if (j < count) wellFormed &= readGroup(cells[j], groupBase).malformed == 0;
  return wellFormed;
}

// With every group whole and in range, a pair's value is exact in a double.
std::uint64_t pairValue(double high, double low) {
  return std::bit_cast<std::uint64_t>(high * GroupArray::groupBase + low + twoTo52) -
         std::bit_cast<std::uint64_t>(twoTo52);
}
#endif

PairsRead readPairs(const GroupArray& groups, Pairs& pairs) {
  const int top = topOf(groups);
  const double* const cells = groups.cells.data();
  int malformed = 0;
  int i = 0;
#if FATTORIALE_GROUPS_IN_VECTORS
  malformed = !lowerGroupsAreWellFormed(cells, top);
  for (; 2 * i + 1 < top; ++i) {
    pairs[static_cast<std::size_t>(i)] = pairValue(cells[2 * i + 1], cells[2 * i]);
  }
#else
  // Each group on its own: also where values are computed in a wider format
  // than double, which would keep the fraction that the vector's test rounds
  // away.
  for (; 2 * i + 1 < top; ++i) {
    const GroupValue low = readGroup(cells[2 * i], groupBase);
    const GroupValue high = readGroup(cells[2 * i + 1], groupBase);
    pairs[static_cast<std::size_t>(i)] = high.whole * groupBase + low.whole;
    malformed |= low.malformed | high.malformed;
  }
#endif
  const GroupValue topGroup = readGroup(cells[top], topGroupLimit);
  malformed |= topGroup.malformed;
  if (2 * i == top) {
    pairs[static_cast<std::size_t>(i)] = topGroup.whole;
  } else {
    const GroupValue low = readGroup(cells[2 * i], groupBase);
    pairs[static_cast<std::size_t>(i)] = topGroup.whole * groupBase + low.whole;
    malformed |= low.malformed;
  }
  const int count = i + 1;
  const int padded = (count + runs - 1) / runs * runs;
  for (int j = count; j < padded; ++j) pairs[static_cast<std::size_t>(j)] = 0;
  return {padded, malformed != 0};
}

// The groups read once: their value modulo both primes, each run of pairs by
// Horner's rule from its top; the value is the sum of run r times
// 10^(14 * length * r).
GroupReading readGroups(const GroupArray& groups) {
  Pairs pairs;
  const PairsRead read = readPairs(groups, pairs);
  const int length = read.count / runs;
  std::array<std::uint64_t, runs> mersenne{};
  std::array<std::uint64_t, runs> second{};
  for (int t = length - 1; t >= 0; --t) {
    for (std::size_t r = 0; r < runs; ++r) {
      const std::uint64_t pair =
          pairs[r * static_cast<std::size_t>(length) + static_cast<std::size_t>(t)];
      // Below 2^61 + 2^53 + 2^54: under 2^62 again.
      mersenne[r] = ModMersenne::multiplyNarrow(mersenne[r], pairBase) + pair;
      second[r] = ModSecond::multiplyNarrow(second[r], pairBase) + pair;
    }
  }
  const std::uint64_t mersenneRun = ModMersenne::power(pairBase, length);
  const std::uint64_t secondRun = ModSecond::power(pairBase, length);
  GroupReading reading;
  reading.malformed = read.malformed;
  Residues& value = reading.residues;
  for (std::size_t r = runs; r-- > 0;) {
    value.mersenne =
        ModMersenne::reduce(ModMersenne::multiply(value.mersenne, mersenneRun) + mersenne[r]);
    value.second = ModSecond::reduce(ModSecond::multiply(value.second, secondRun) + second[r]);
  }
  return reading;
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

// Four factors at a time are multiplied in plain integers first:
// k (k + 1) (k + 2) (k + 3) = m (m + 2) with m = k (k + 3), below 2^56 for
// every factor the engine takes.
static_assert(carrySave::largestFactor * carrySave::largestFactor * carrySave::largestFactor *
                  carrySave::largestFactor <=
              std::uint64_t{1} << 56);

Residues factorialResidues(int n) {
  // Four products side by side for each prime, so that the multiplications
  // overlap: product r takes the fours of factors from 16j + 4r + 1.
  constexpr std::size_t products = 4;
  std::array<std::uint64_t, products> mersenne;
  std::array<std::uint64_t, products> second;
  mersenne.fill(1);
  second.fill(1);
  std::uint64_t k = 1;
  const auto last = static_cast<std::uint64_t>(n);
  // m of the fours that product r takes next, moved on by sums alone:
  // (k + 16) (k + 19) - k (k + 3) = 32 k + 304.
  std::array<std::uint64_t, products> m;
  for (std::size_t r = 0; r < products; ++r) m[r] = (k + 4 * r) * (k + 4 * r + 3);
  for (; k + 4 * products - 1 <= last; k += 4 * products) {
    for (std::size_t r = 0; r < products; ++r) {
      const std::uint64_t four = m[r] * (m[r] + 2);
      m[r] += 32 * (k + 4 * r) + 304;
      mersenne[r] = ModMersenne::multiplyWideOperand(mersenne[r], four);
      second[r] = ModSecond::multiplyWideOperand(second[r], four);
    }
  }
  for (; k <= last; ++k) {
    mersenne[0] = ModMersenne::multiplyWideOperand(mersenne[0], k);
    second[0] = ModSecond::multiplyWideOperand(second[0], k);
  }
  Residues value{1, 1};
  for (std::size_t r = 0; r < products; ++r) {
    value.mersenne = ModMersenne::multiply(value.mersenne, mersenne[r]);
    value.second = ModSecond::multiply(value.second, second[r]);
  }
  return value;
}

Residues groupResidues(const GroupArray& groups) {
  return readGroups(groups).residues;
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
  if (!isTopAnIndex(groups)) return false;
  const GroupReading reading = readGroups(groups);
  if (reading.malformed || groups.cells[static_cast<std::size_t>(topOf(groups))] < 1) return false;
  if (trailingZerosOf(groups) != trailingZerosOfFactorial(n)) return false;
  const int digits = digitsOf(groups);
  const DigitRange range = factorialDigitRange(n);
  if (digits < range.fewest || digits > range.most) return false;
  return reading.residues == factorialResidues(n);
}

}  // namespace fattoriale
