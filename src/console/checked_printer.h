#pragma once

#include <string_view>

#include "console/console.h"
#include "console/run_checks.h"

namespace fattoriale {

// Printing as the dialogue, the listing and the figures do it: every item is
// a step of its own, so the interruption check runs before it is printed.
struct CheckedPrinter {
  RunChecks& run;
  Console& console;

  void checkThenPrint(std::string_view text, LineEnd lineEnd) {
    run.checkInterrupt();
    console.printText(text, lineEnd);
  }
  void checkThenPrintNumber(double value, LineEnd lineEnd) {
    run.checkInterrupt();
    console.printNumber(value, lineEnd);
  }
};

}  // namespace fattoriale
