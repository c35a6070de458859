#pragma once

#include <string>
#include <string_view>

namespace fattoriale {

class Console;
class RunSupervisor;

// The questions: a prompt, one typed line, and the single field that the
// line must hold. A line that is not exactly one good field is answered with
// "Redo from start" and the same question, as often as it takes; Ctrl+C in
// the line is the break, and input that ends is a failure report.
struct Questions {
  Console& console;
  RunSupervisor& supervisor;

  double askNumber(std::string_view prompt, bool questionMark);
  std::string askText(std::string_view prompt, bool questionMark);
};

}  // namespace fattoriale
