#pragma once

#include <cstdint>
#include <exception>

#include "console/run_checks.h"

namespace fattoriale {

// The steps of the listing where a failure can be reported.
enum class ListingStep : std::uint8_t {
  pause,  // the wait for a key at a page's end: the input may end there
  group,  // the text of a group below the top
};

// What the listing needs from the run besides the checks.
class ListingRun : public virtual RunChecks {
 public:
  // The report of a failure at step, then the end of the run.
  [[noreturn]] void reportFailure(int errorNumber, ListingStep step) {
    endByFailure(errorNumber, step);
    std::terminate();  // the run ends in there: a return would be a fault
  }

 protected:
  ~ListingRun() = default;
  // Ends the run and never returns.
  virtual void endByFailure(int errorNumber, ListingStep step) = 0;
};

}  // namespace fattoriale
