#pragma once

// A whole console on a screen model, with a scripted keyboard and fake
// standard streams, for tests that need no terminal.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key_queue.h"
#include "console/platform_interface.h"
#include "console/questions.h"
#include "console/run_requests.h"
#include "console/screen.h"
#include "console/supervisor.h"

namespace fattoriale::harness {

// A key as a failure message names it: "Up", "Ctrl+C", "'a'", "scan 39".
inline std::string keyName(const KeyEvent& key) {
  struct Named {
    std::uint8_t scanCode;
    const char* name;
  };
  static constexpr Named names[] = {
      {scan::ctrlAt, "Ctrl+2"},
      {scan::shiftTab, "Shift+Tab"},
      {scan::f1, "F1"},
      {scan::f10, "F10"},
      {scan::f11, "F11"},
      {scan::f12, "F12"},
      {scan::numLock, "Num Lock"},
      {scan::scrollLock, "Scroll Lock"},
      {scan::home, "Home"},
      {scan::up, "Up"},
      {scan::pageUp, "Page Up"},
      {scan::left, "Left"},
      {scan::right, "Right"},
      {scan::end, "End"},
      {scan::down, "Down"},
      {scan::pageDown, "Page Down"},
      {scan::insert, "Ins"},
      {scan::del, "Del"},
      {scan::ctrlLeft, "Ctrl+Left"},
      {scan::ctrlRight, "Ctrl+Right"},
      {scan::ctrlEnd, "Ctrl+End"},
      {scan::ctrlHome, "Ctrl+Home"},
      {scan::ctrlPageUp, "Ctrl+PgUp"},
      {scan::ctrlPageDown, "Ctrl+PgDn"},
      {scan::altMinus, "Alt+-"},
      {scan::altEquals, "Alt+="},
      {scan::capsLock, "Caps Lock"},
  };
  const std::string ctrl = key.modifiers.ctrl ? "Ctrl+" : "";
  const std::string alt = key.modifiers.alt ? "Alt+" : "";
  if (key.kind == KeyKind::extended) {
    for (const Named& n : names) {
      if (n.scanCode == key.code) return ctrl + alt + n.name;
    }
    return ctrl + alt + "scan " + std::to_string(key.code);
  }
  if (key.code >= 1 && key.code <= 26)
    return "Ctrl+" + std::string(1, static_cast<char>('@' + key.code));
  if (key.code >= 32 && key.code < 127)
    return "'" + std::string(1, static_cast<char>(key.code)) + "'";
  return "code " + std::to_string(key.code);
}

struct FakeDevice final : ConsoleDevice, RunEnvironment {
  bool outputConsole = true;
  bool inputConsole = true;
  std::string output;  // what reached the redirected standard output
  std::string input;   // what the redirected standard input holds
  std::size_t inputPosition = 0;
  int presents = 0;
  std::vector<Screen::Row> rowsHandedOver;  // with the showings, in order
  int handBacks = 0;
  bool lostScreen = false;
  int lostOutputReports = 0;
  int handBacksAtReport = -1;
  int endOfInputReports = 0;
  std::string outputAtEndOfInputReport;
  // Runs at every showing, e.g. to look at the screen while a key is awaited.
  std::function<void(const Screen&, PresentReason)> onPresent;

  bool outputIsConsole() const override { return outputConsole; }
  bool inputIsConsole() const override { return inputConsole; }
  void writeOutput(std::string_view bytes) override { output.append(bytes); }
  InputByte readInputByte() override {
    if (inputPosition == input.size()) return {InputByte::State::ended};
    return {InputByte::State::byte, static_cast<std::uint8_t>(input[inputPosition++])};
  }
  void present(const Screen& screen, ScrolledRows scrolled, PresentReason reason) override {
    ++presents;
    rowsHandedOver.insert(rowsHandedOver.end(), scrolled.begin(), scrolled.end());
    if (onPresent) onPresent(screen, reason);
  }
  void handBackConsole() override { ++handBacks; }
  bool screenLost() const override { return lostScreen; }
  void reportLostOutput() override {
    ++lostOutputReports;
    handBacksAtReport = handBacks;
  }
  void reportEndOfInput() override {
    ++endOfInputReports;
    outputAtEndOfInputReport = output;
  }
};

// Where the harness's questions report a failure: the first step's place.
inline constexpr FailurePlace questionPlace{0, 0x1F3A, 0x0010};

// The questions' seam over a supervisor, as the dialogue gives it, with every
// failure at questionPlace.
struct SupervisedQuestions final : QuestionRun {
  explicit SupervisedQuestions(RunSupervisor& s) : supervisor(s) {}
  void checkInterrupt() override { supervisor.checkInterrupt(); }
  void checkTermination() override { supervisor.checkTermination(); }
  void endByBreak() override { supervisor.breakProgram(); }
  void endByFailure(int errorNumber) override {
    supervisor.reportFailure(errorNumber, questionPlace);
  }
  RunSupervisor& supervisor;
};

// Everything a run owns, wired as main wires it. With a closed key queue a
// wait for a key that never comes ends the run instead of hanging the test.
struct ConsoleHarness {
  explicit ConsoleHarness(bool outputConsole = true, bool inputConsole = true)
      : console(screen, keys, (setStreams(outputConsole, inputConsole), device)),
        supervisor(console, keys, requests, device),
        run(supervisor),
        questions{console, run} {
    supervisor.setFinalPromptDelay(std::chrono::milliseconds(0));
  }

  void type(std::string_view text) {
    for (char c : text) keys.push(characterKey(static_cast<std::uint8_t>(c)));
  }
  void press(std::initializer_list<KeyEvent> events) {
    for (const KeyEvent& e : events) keys.push(e);
  }
  // Runs f, which is expected to end the run; returns the exit status, or -1
  // when f returned normally.
  template <typename F>
  int exitStatusOf(F&& f) {
    try {
      f();
    } catch (const RunEnded& ended) {
      return ended.exitStatus;
    }
    return -1;
  }
  // Row text with trailing blanks removed.
  std::string row(int r) const {
    std::string text = screen.text(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  Screen screen;
  KeyQueue keys;
  RunRequests requests;
  FakeDevice device;
  Console console;
  RunSupervisor supervisor;
  SupervisedQuestions run;
  Questions questions;

 private:
  int setStreams(bool outputConsole, bool inputConsole) {
    device.outputConsole = outputConsole;
    device.inputConsole = inputConsole;
    return 0;
  }
};

}  // namespace fattoriale::harness
