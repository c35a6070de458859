#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/checked_printer.h"
#include "console/questions.h"
#include "dialogue/clock_reading.h"
#include "dialogue/dialogue_run.h"
#include "engine/grouped_factorial.h"

namespace fattoriale {

struct DialogueState {
  double n = 0;
  std::string nText;
  std::string pagingAnswer;
  double startTime = 0;
  std::string repeatAnswer;
};

// The program's main loop: one factorial per pass, until the user declines.
class FactorialDialogue {
 public:
  using Clock = std::function<TimeOfDay()>;
  FactorialDialogue(Console& console, RunSupervisor& supervisor, Clock clock);

  // Runs passes until the answer to the repeat question is not "si" or "SI",
  // then ends the program normally (does not return).
  [[noreturn]] void run();
  // One pass; returns true when the user asked for another.
  bool runPass();

 private:
  void askForN();
  void offerPaging();
  void computeAndReport();
  void reportElapsedTime();
  bool askToRepeat();

  Console& console_;
  DialogueRun run_;
  Questions questions_;
  CheckedPrinter printer_;
  Clock clock_;
  DialogueState state_;
  GroupArray groups_;
};

}  // namespace fattoriale
