#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "console/run_checks.h"

namespace fattoriale {

class Console;

// What a question needs from the run besides the checks: the two ends that a
// typed line can bring about.
class QuestionRun : public virtual RunChecks {
 public:
  // Ctrl+C in the line.
  [[noreturn]] void breakProgram() {
    endByBreak();
    std::terminate();  // the run ends in there: a return would be a fault
  }
  // The report of a failure at the step of the question in force (the input
  // ended before the line did), then the end of the run.
  [[noreturn]] void reportFailure(int errorNumber) {
    endByFailure(errorNumber);
    std::terminate();
  }

 protected:
  ~QuestionRun() = default;
  // Each ends the run and never returns.
  virtual void endByBreak() = 0;
  virtual void endByFailure(int errorNumber) = 0;
};

// The questions: a prompt, one typed line, and the single field that the
// line must hold. A line that is not exactly one good field is answered with
// "Redo from start" and the same question, as often as it takes; Ctrl+C in
// the line is the break, and input that ends is a failure report.
struct Questions {
  Console& console;
  QuestionRun& run;

  double askNumber(std::string_view prompt, bool questionMark);
  std::string askText(std::string_view prompt, bool questionMark);
};

}  // namespace fattoriale
