#include "console/supervisor.h"

#include <array>
#include <cstdio>
#include <thread>

#include "console/console.h"

namespace fattoriale {

namespace {

// Where each step lies in the program: the label of the last labelled point
// at or before it (0 for none) and its offset in the code segment.
struct StepPlace {
  int label;
  std::uint16_t offset;
};

constexpr std::uint16_t codeSegment = 0x1F3A;

constexpr std::array<StepPlace, static_cast<std::size_t>(Step::count)> stepPlaces{{
    {0, 0x0010},    // firstClear
    {0, 0x0024},    // firstQuestion
    {0, 0x0052},    // blankAfterQuestion
    {5, 0x0066},    // validationTest
    {5, 0x00B4},    // validationQuestion
    {5, 0x00E2},    // pagingOffer
    {5, 0x02C8},    // pagingQuestion
    {5, 0x02F6},    // clearAfterOffer
    {333, 0x0304},  // waitNotice
    {333, 0x033E},  // startClock
    {333, 0x035A},  // smallRoad
    {333, 0x03D0},  // engine
    {333, 0x04E6},  // listingStart
    {333, 0x05A2},  // listingPause
    {31, 0x05F4},   // listingGroup
    {31, 0x0688},   // listingEnd
    {31, 0x069C},   // figures
    {31, 0x07C2},   // elapsedTime
    {31, 0x08A4},   // repeatQuestion
    {31, 0x08D2},   // repeatTest
}};
// Every step has its place: a step added to the enum without one leaves a
// zero entry at the end.
static_assert(stepPlaces.back().offset != 0);

std::string_view errorText(int errorNumber) {
  switch (errorNumber) {
    case error::illegalFunctionCall:
      return "Illegal function call";
    case error::overflow:
      return "Overflow";
    case error::subscriptOutOfRange:
      return "Subscript out of range";
    case error::divisionByZero:
      return "Division by zero";
    case error::outOfStringSpace:
      return "Out of string space";
    case error::inputPastEndOfFile:
      return "Input past end of file";
    default:
      return "Unprintable error";
  }
}

bool isPauseKey(const KeyEvent& key) {
  return key.kind == KeyKind::extended && key.code == scan::numLock && key.modifiers.ctrl;
}

bool isBreakKey(const KeyEvent& key) {
  return key.kind == KeyKind::extended && key.code == scan::scrollLock && key.modifiers.ctrl;
}

// Keys that a held program lets through, or swallows without resuming.
bool isShiftOrCtrl(const KeyEvent& key) {
  return key.kind == KeyKind::extended &&
         (key.code == scan::leftShift || key.code == scan::rightShift || key.code == scan::ctrlKey);
}

bool isLockOrAlt(const KeyEvent& key) {
  if (key.kind != KeyKind::extended) return false;
  switch (key.code) {
    case scan::insert:
    case scan::capsLock:
    case scan::numLock:
    case scan::scrollLock:
    case scan::altKey:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool handleKeyEvent(KeyRequests& requests, const KeyEvent& key) {
  const bool paused = requests.paused.load(std::memory_order_relaxed);
  if (isPauseKey(key)) {
    if (!key.modifiers.alt && !paused) requests.pauseRequest.store(true, std::memory_order_relaxed);
    return false;
  }
  if (isBreakKey(key)) {
    if (!key.modifiers.alt) {
      (paused ? requests.pauseRequest : requests.breakRequest)
          .store(true, std::memory_order_relaxed);
    }
    return false;
  }
  if (!paused) return true;
  if (isShiftOrCtrl(key)) return true;
  if (!isLockOrAlt(key)) requests.pauseRequest.store(true, std::memory_order_relaxed);
  return false;
}

std::string failureReport(int errorNumber, Step failingStep) {
  const StepPlace place = stepPlaces[static_cast<std::size_t>(failingStep)];
  std::string report(errorText(errorNumber));
  report += " in ";
  if (place.label != 0) {
    report += "line ";
    report += std::to_string(place.label);
    report += " of ";
  }
  report += "module ";
  report += moduleName;
  report += " at address ";
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", codeSegment, place.offset);
  report += address;
  return report;
}

RunSupervisor::RunSupervisor(Console& console, KeyQueue& keys, KeyRequests& requests,
                             RunEnvironment& environment)
    : console_(console), keys_(keys), requests_(requests), environment_(environment) {}

void RunSupervisor::takeRequests() {
  for (;;) {
    checkTermination();
    if (requests_.pauseRequest.exchange(false, std::memory_order_relaxed)) {
      requests_.paused.store(!requests_.paused.load(std::memory_order_relaxed),
                             std::memory_order_relaxed);
      continue;
    }
    if (requests_.breakRequest.exchange(false, std::memory_order_relaxed)) {
      requests_.paused.store(false, std::memory_order_relaxed);
      breakProgram();
    }
    if (!requests_.paused.load(std::memory_order_relaxed)) return;
    // Held: show everything printed so far, then sleep until a key event
    // changes the requests; keys typed before the pause wait in the queue.
    // A keyboard that is gone can never resume us.
    if (keys_.closed()) {
      requests_.paused.store(false, std::memory_order_relaxed);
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

void RunSupervisor::reportFailure(int errorNumber, Step failingStep) {
  terminationCode_ = errorNumber;
  console_.advanceLine();
  console_.writeChars(failureReport(errorNumber, failingStep));
  console_.advanceLine();
  finishRun();
}

void RunSupervisor::endProgram() {
  terminationCode_ = 0;
  finishRun();
}

void RunSupervisor::terminate() {
  const int signal = requests_.terminateSignal.load(std::memory_order_relaxed);
  console_.flush();
  environment_.restoreConsole();
  throw RunEnded{128 + signal};
}

void RunSupervisor::endForLostOutput() {
  terminationCode_ = lostOutputExitStatus;
  environment_.restoreConsole();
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
  environment_.restoreConsole();
  throw RunEnded{terminationCode_};
}

}  // namespace fattoriale
