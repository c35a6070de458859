#pragma once

#include "console/questions.h"
#include "console/supervisor.h"
#include "dialogue/dialogue_steps.h"
#include "factorial/listing_run.h"

namespace fattoriale {

// The run as the dialogue's steps see it: the step in force, and the
// supervisor's checks and ends, with the places of the steps in the reports.
// The questions and the listing see it through their own narrow seams.
class DialogueRun final : public QuestionRun, public ListingRun {
 public:
  explicit DialogueRun(RunSupervisor& supervisor)
      : supervisor_(supervisor), requests_(supervisor.requests()) {}

  // The dialogue names the step it enters; failures are reported there.
  void enterStep(Step step) {
    currentStep_ = step;
    checkInterrupt();
  }
  // The listing checks three times a group: the requests are read here, one
  // step nearer than through the supervisor.
  void checkInterrupt() override {
    if (requests_.anyPending()) supervisor_.checkInterrupt();
  }
  void checkTermination() override { supervisor_.checkTermination(); }
  [[noreturn]] void reportFailure(int errorNumber, Step step) {
    supervisor_.reportFailure(errorNumber, placeOf(step));
  }
  [[noreturn]] void endProgram() { supervisor_.endProgram(); }
  using ListingRun::reportFailure;
  using QuestionRun::breakProgram;
  using QuestionRun::reportFailure;

 private:
  void endByBreak() override { supervisor_.breakProgram(); }
  void endByFailure(int errorNumber) override { reportFailure(errorNumber, currentStep_); }
  void endByFailure(int errorNumber, ListingStep step) override;

  RunSupervisor& supervisor_;
  const RunRequests& requests_;
  Step currentStep_ = Step::firstClear;
};

}  // namespace fattoriale
