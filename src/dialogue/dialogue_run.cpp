#include "dialogue/dialogue_run.h"

namespace fattoriale {

namespace {

// The listing's steps in the dialogue's list.
constexpr Step stepOf(ListingStep step) {
  return step == ListingStep::pause ? Step::listingPause : Step::listingGroup;
}

}  // namespace

void DialogueRun::endByFailure(int errorNumber, ListingStep step) {
  reportFailure(errorNumber, stepOf(step));
}

}  // namespace fattoriale
