#pragma once

namespace fattoriale {

// The narrow seam between a step of the run and the run's supervision: the
// checks a step makes between its actions. The questions, the listing and the
// figures see the run through this (and the few ends that their own seams
// add); none of them knows the supervisor or where the steps lie.
class RunChecks {
 public:
  // Serves a pending break or pause request: a break ends the run here.
  virtual void checkInterrupt() = 0;
  // Ends the run here, with no key prompt, once SIGTERM, SIGHUP or SIGPIPE
  // came or the standard output was lost.
  virtual void checkTermination() = 0;

 protected:
  ~RunChecks() = default;
};

}  // namespace fattoriale
