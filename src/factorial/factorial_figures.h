#pragma once

#include <string_view>

namespace fattoriale {

class Console;
class RunChecks;

// The exponent of 5 in the factorial of the whole part of n: its count of
// trailing zeros.
double countTrailingZeros(double n, RunChecks& run);
// floor of the sum of log10(i) for i up to n, plus 1: the digit count.
double countDigits(double n);
// The digit-count line and the trailing-zero line.
void printFigures(double n, std::string_view nText, Console& console, RunChecks& run);

}  // namespace fattoriale
