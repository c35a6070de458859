#include "console/supervisor.h"

#include <thread>

#include "console/console.h"

namespace fattoriale {

RunSupervisor::RunSupervisor(Console& console, KeyQueue& keys, RunRequests& requests,
                             RunEnvironment& environment)
    : console_(console), keys_(keys), requests_(requests), environment_(environment) {}

void RunSupervisor::takeRequests() {
  for (;;) {
    checkTermination();
    if (requests_.keyboard.pauseRequest.exchange(false, std::memory_order_relaxed)) {
      requests_.keyboard.paused.store(!requests_.keyboard.paused.load(std::memory_order_relaxed),
                                      std::memory_order_relaxed);
      continue;
    }
    if (requests_.keyboard.breakRequest.exchange(false, std::memory_order_relaxed)) {
      requests_.keyboard.paused.store(false, std::memory_order_relaxed);
      breakProgram();
    }
    if (!requests_.keyboard.paused.load(std::memory_order_relaxed)) return;
    // Held: show everything printed so far, then sleep until a key event
    // changes the requests; keys typed before the pause wait in the queue.
    // A keyboard that is gone can never resume us.
    if (keys_.closed()) {
      requests_.keyboard.paused.store(false, std::memory_order_relaxed);
      return;
    }
    console_.flush();
    keys_.waitForWake();
  }
}

void RunSupervisor::breakProgram() {
  keys_.clear();
  console_.writeChars("*Break*");
  terminationCode_ = breakExitStatus;
  finishRun();
}

void RunSupervisor::reportFailure(int errorNumber, FailurePlace place) {
  terminationCode_ = errorNumber;
  console_.advanceLine();
  console_.writeChars(failureReport(errorNumber, place));
  console_.advanceLine();
  // A report that went to a file or a pipe is out of sight: standard error,
  // the terminal as a rule, says it too, after the output's last bytes.
  if (errorNumber == error::inputPastEndOfFile && !console_.outputIsConsole()) {
    console_.flush();
    checkTermination();  // an output lost meanwhile is the end to report
    environment_.reportEndOfInput();
  }
  finishRun();
}

void RunSupervisor::endProgram() {
  terminationCode_ = 0;
  finishRun();
}

void RunSupervisor::terminate() {
  const int signal = requests_.terminateSignal.load(std::memory_order_relaxed);
  console_.flush();
  environment_.handBackConsole();
  throw RunEnded{signalExitStatus(signal)};
}

void RunSupervisor::endForLostOutput() {
  terminationCode_ = lostOutputExitStatus;
  environment_.handBackConsole();
  environment_.reportLostOutput();
  throw RunEnded{lostOutputExitStatus};
}

void RunSupervisor::waitForFinalKey() {
  std::this_thread::sleep_for(finalPromptDelay_);
  keys_.clear();
  for (;;) {
    checkTermination();
    if (keys_.tryPop() || keys_.closed()) return;
    keys_.waitForActivity();
  }
}

void RunSupervisor::finishRun() {
  if (terminationCode_ != 0 && console_.inputIsConsole() && console_.outputIsConsole() &&
      !environment_.screenLost()) {
    console_.advanceLine();
    console_.writeChars("Hit any key to return to system");
    console_.flush();
    waitForFinalKey();
    console_.advanceLine();
  }
  console_.flush();
  checkTermination();  // the last output may be the one that was lost
  environment_.handBackConsole();
  throw RunEnded{terminationCode_};
}

}  // namespace fattoriale
