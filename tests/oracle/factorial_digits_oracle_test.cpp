// The command line's digits against GMP's factorial and decimal text: every
// N on the integers' side and across the engine's start, and a spread of N
// up to the largest.

#include <gmp.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/factorial_results.h"

namespace fattoriale {
namespace {

std::string gmpFactorialText(unsigned long n) {
  mpz_t factorial;
  mpz_init(factorial);
  mpz_fac_ui(factorial, n);
  std::string text(mpz_sizeinbase(factorial, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, factorial);
  mpz_clear(factorial);
  text.resize(text.find('\0'));
  return text;
}

TEST(FactorialDigitsOracle, EveryDigitOfNFactorial) {
  std::vector<int> numbers;
  for (int n = 0; n <= 60; ++n) numbers.push_back(n);
  for (int n : {100, 1139, 1140, 2001, 7777, 9999, 13499, 13500}) numbers.push_back(n);
  auto groups = std::make_unique<GroupArray>();
  for (const int n : numbers) {
    std::string digits = "x";  // what is there stays
    ASSERT_EQ(appendFactorialDigits(n, *groups, digits), CheckedResult::exact) << "n = " << n;
    ASSERT_EQ(digits, "x" + gmpFactorialText(static_cast<unsigned long>(n))) << "n = " << n;
  }
}

}  // namespace
}  // namespace fattoriale
