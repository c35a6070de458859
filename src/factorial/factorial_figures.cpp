#include "factorial/factorial_figures.h"

#include <cmath>

#include "console/checked_printer.h"

namespace fattoriale {

double countTrailingZeros(double n, RunChecks& run) {
  double zeros = 0;
  double power = 1;  // 5 to the power of the repetition count, exact
  double quotient = 0;
  // A quotient of 5 or more means a higher power of 5 still divides some
  // factor, so the loop goes on; it always runs at least once.
  do {
    run.checkInterrupt();
    power *= 5;
    quotient = std::floor(n / power);
    zeros += quotient;
  } while (quotient >= 5);
  return zeros;
}

double countDigits(const GroupArray& groups) {
  const double topCell = groups.cells[static_cast<std::size_t>(groups.top)];
  double topDigits = 1;
  for (double power = 10; power <= topCell; power *= 10) topDigits += 1;
  return groups.top * GroupArray::groupWidth + topDigits;
}

void printFigures(const GroupArray& groups, double n, std::string_view nText, Console& console,
                  RunChecks& run) {
  run.checkInterrupt();
  // The zero count lives only for this call, so a later pass starts again
  // from 0 and prints its own count.
  const double zeros = countTrailingZeros(n, run);
  run.checkInterrupt();
  const double digits = countDigits(groups);

  CheckedPrinter printer{run, console};
  printer.checkThenPrint("", LineEnd::end);
  printer.checkThenPrint("numero di cifre di", LineEnd::stay);
  console.printText(nText, LineEnd::stay);
  console.printText("!:", LineEnd::stay);
  console.printNumber(digits, LineEnd::stay);
  console.printText("", LineEnd::end);
  printer.checkThenPrint(" numero di cifre 0 finali che compongono", LineEnd::stay);
  console.printText(nText, LineEnd::stay);
  console.printText("!:", LineEnd::stay);
  console.printNumber(zeros, LineEnd::end);
}

}  // namespace fattoriale
