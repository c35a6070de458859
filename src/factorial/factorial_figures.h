#pragma once

#include <string_view>

#include "engine/grouped_factorial.h"

namespace fattoriale {

class Console;
class RunChecks;

// The exponent of 5 in the factorial of the whole part of n: its count of
// trailing zeros.
double countTrailingZeros(double n, RunChecks& run);
// The digit count of the result in groups, read off its top cell: the same
// figure as floor(sum of log10(i) for i up to n) + 1 for every n the
// program takes, without a logarithm per factor.
double countDigits(const GroupArray& groups);
// The digit-count line and the trailing-zero line of the factorial of the
// whole part of n, held in groups.
void printFigures(const GroupArray& groups, double n, std::string_view nText, Console& console,
                  RunChecks& run);

}  // namespace fattoriale
