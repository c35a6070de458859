#pragma once

#include <cstdint>

#include "engine/grouped_factorial.h"

namespace fattoriale {

// A check of a result that shares nothing with the sweeps that made it, so
// that a sweep gone wrong on a CPU, compiler or architecture never tried
// cannot list a wrong digit unnoticed:
// - every group below the top a whole number from 0 to 9,999,999, the top
//   group a whole number of at least 1;
// - the groups' value modulo two primes near 2^61, against n! modulo each,
//   formed by a direct product of 1 to n;
// - the trailing zeros of the groups against Legendre's count;
// - the digits of the groups against Stirling's bounds on log10 n!.
// n is whole, from 0 to the largest factor the engine takes.
[[nodiscard]] bool holdsFactorial(const GroupArray& groups, int n);

// The parts of the check, for the tests.
namespace resultCheck {

inline constexpr std::uint64_t mersennePrime = (std::uint64_t{1} << 61) - 1;
inline constexpr std::uint64_t secondPrime = (std::uint64_t{1} << 61) - 31;

struct Residues {
  std::uint64_t mersenne = 0;
  std::uint64_t second = 0;
  bool operator==(const Residues&) const = default;
};

// n! modulo both primes.
Residues factorialResidues(int n);
// The groups' value modulo both primes; the groups must be well formed.
Residues groupResidues(const GroupArray& groups);

// Legendre: n / 5 + n / 25 + n / 125 + ...
int trailingZerosOfFactorial(int n);

// The fewest and the most digits n! may have by Stirling's bounds, each
// widened by far more than the rounding of the doubles that form them; the
// two differ only where log10 n! lies next to a whole number.
struct DigitRange {
  int fewest;
  int most;
};
DigitRange factorialDigitRange(int n);

}  // namespace resultCheck

}  // namespace fattoriale
