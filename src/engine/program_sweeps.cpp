/*
 * Builds the sweep pair, reading the chosen path once so function and name agree.
 */
#include "engine/checked_factorial.h"
#include "engine/sweep_choice.h"

namespace fattoriale {

CheckedSweeps programSweeps() {
  const EnginePath first = chosenPath();
  return {sweepFor(first), &carrySave::sweepPortable, pathName(first),
          pathName(EnginePath::portable)};
}

}  // namespace fattoriale
