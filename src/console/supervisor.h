#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_event.h"
#include "console/key_queue.h"
#include "console/key_requests.h"
#include "console/platform_interface.h"

namespace fattoriale {

class Console;

// The labelled places of the program where a failure can be reported, in
// program order. Each carries the label of the last labelled point at or
// before it and an address of its own.
enum class Step : std::uint8_t {
  firstClear,
  firstQuestion,
  blankAfterQuestion,
  validationTest,
  validationQuestion,
  pagingOffer,
  pagingQuestion,
  clearAfterOffer,
  waitNotice,
  startClock,
  smallRoad,
  engine,
  listingStart,
  listingPause,
  listingGroup,
  listingEnd,
  figures,
  elapsedTime,
  repeatQuestion,
  repeatTest,
  count,  // not a step: how many there are
};

// Error numbers of the failure reports.
namespace error {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int subscriptOutOfRange = 9;
inline constexpr int divisionByZero = 11;
inline constexpr int outOfStringSpace = 14;
inline constexpr int inputPastEndOfFile = 62;
}  // namespace error

inline constexpr int breakExitStatus = 130;  // as interrupted terminal programs do
// Output lost for good: EX_IOERR of sysexits.h, an input/output error.
inline constexpr int lostOutputExitStatus = 74;
inline constexpr std::string_view moduleName = "FATTOR  ";

// Thrown by finishRun once the run is over and the console restored; main
// returns its status to the operating system. Nothing else catches it.
struct RunEnded {
  int exitStatus;
};

// The keyboard handler's four rules. Runs on every key event before it can
// reach the key queue; returns true when the key goes on to the queue.
bool handleKeyEvent(KeyRequests& requests, const KeyEvent& key);

class RunSupervisor {
 public:
  RunSupervisor(Console& console, KeyQueue& keys, KeyRequests& requests,
                RunEnvironment& environment);

  // The dialogue names the step it enters; failures are reported there.
  void enterStep(Step step) {
    currentStep_ = step;
    checkInterrupt();
  }
  void checkInterrupt() {
    if (requests_.anyPending()) takeRequests();
  }
  // Ends the run at once, with no key prompt, when SIGTERM, SIGHUP or SIGPIPE came or
  // the standard output was lost.
  void checkTermination() {
    if (requests_.terminateSignal.load(std::memory_order_relaxed) != 0) terminate();
    if (requests_.outputLost.load(std::memory_order_relaxed)) endForLostOutput();
  }

  [[noreturn]] void breakProgram();
  [[noreturn]] void reportFailure(int errorNumber, Step failingStep);
  [[noreturn]] void reportFailure(int errorNumber) { reportFailure(errorNumber, currentStep_); }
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
  KeyRequests& requests_;
  RunEnvironment& environment_;
  Step currentStep_ = Step::firstClear;
  int terminationCode_ = 0;
  std::chrono::milliseconds finalPromptDelay_{300};
};

// "<text> in line <label> of module <name> at address XXXX:XXXX"
std::string failureReport(int errorNumber, Step failingStep);

}  // namespace fattoriale
