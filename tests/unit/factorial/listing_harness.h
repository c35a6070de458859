#pragma once

// The console harness with the listing's seam over its supervisor, as the
// dialogue gives it, noting the step of a failure.

#include <optional>

#include "console/console_harness.h"
#include "factorial/listing_run.h"

namespace fattoriale::harness {

struct SupervisedListing final : ListingRun {
  explicit SupervisedListing(RunSupervisor& s) : supervisor(s) {}
  void checkInterrupt() override { supervisor.checkInterrupt(); }
  void checkTermination() override { supervisor.checkTermination(); }
  void endByFailure(int errorNumber, ListingStep step) override {
    failedAt = step;
    supervisor.reportFailure(errorNumber, questionPlace);
  }
  RunSupervisor& supervisor;
  std::optional<ListingStep> failedAt;
};

struct ListingHarness : ConsoleHarness {
  using ConsoleHarness::ConsoleHarness;
  SupervisedListing listing{supervisor};
};

}  // namespace fattoriale::harness
