#pragma once

#include <chrono>

#include "console/exit_status.h"
#include "console/failure_report.h"
#include "console/key_event.h"
#include "console/key_queue.h"
#include "console/platform_interface.h"
#include "console/run_requests.h"

namespace fattoriale {

class Console;

// Thrown by finishRun once the run is over and the console handed back; main
// returns its status to the operating system. Nothing else catches it.
struct RunEnded {
  int exitStatus;
};

class RunSupervisor {
 public:
  RunSupervisor(Console& console, KeyQueue& keys, RunRequests& requests,
                RunEnvironment& environment);

  void checkInterrupt() {
    if (requests_.anyPending()) takeRequests();
  }
  // What the checks read: a loop that checks thousands of times tests it
  // itself and calls checkInterrupt only when something is pending.
  const RunRequests& requests() const { return requests_; }
  // Ends the run at once, with no key prompt, when SIGTERM, SIGHUP or SIGPIPE came or
  // the standard output was lost.
  void checkTermination() {
    if (requests_.terminateSignal.load(std::memory_order_relaxed) != 0) terminate();
    if (requests_.outputLost.load(std::memory_order_relaxed)) endForLostOutput();
  }

  [[noreturn]] void breakProgram();
  // The report of a failure at place, then the end of the run.
  [[noreturn]] void reportFailure(int errorNumber, FailurePlace place);
  [[noreturn]] void endProgram();

  // Only tests shorten the pause before the final key prompt takes its key.
  void setFinalPromptDelay(std::chrono::milliseconds delay) { finalPromptDelay_ = delay; }

 private:
  void takeRequests();
  [[noreturn]] void terminate();
  [[noreturn]] void endForLostOutput();
  // The key that the final prompt takes, once the keys typed ahead are gone.
  void waitForFinalKey();
  [[noreturn]] void finishRun();

  Console& console_;
  KeyQueue& keys_;
  RunRequests& requests_;
  RunEnvironment& environment_;
  int terminationCode_ = 0;
  std::chrono::milliseconds finalPromptDelay_{300};
};

}  // namespace fattoriale
