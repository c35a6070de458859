#pragma once

// A whole console on a screen model, with a scripted keyboard and fake
// standard streams, for tests that need no terminal.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/console_device.h"
#include "console/key_queue.h"
#include "console/key_requests.h"
#include "console/screen.h"
#include "console/supervisor.h"

namespace fattoriale::testing {

struct FakeDevice final : ConsoleDevice, RunEnvironment {
  bool outputConsole = true;
  bool inputConsole = true;
  std::string output;  // what reached the redirected standard output
  std::string input;   // what the redirected standard input holds
  std::size_t inputPosition = 0;
  int presents = 0;
  int restores = 0;
  bool lostScreen = false;
  int lostOutputReports = 0;
  int restoresAtReport = -1;
  // Runs at every showing, e.g. to look at the screen while a key is awaited.
  std::function<void(Screen&, PresentReason)> onPresent;

  bool outputIsConsole() const override { return outputConsole; }
  bool inputIsConsole() const override { return inputConsole; }
  void writeOutput(std::string_view bytes) override { output.append(bytes); }
  int readInputByte() override {
    if (inputPosition == input.size()) return inputEnded;
    return static_cast<unsigned char>(input[inputPosition++]);
  }
  void present(Screen& screen, PresentReason reason) override {
    ++presents;
    if (onPresent) onPresent(screen, reason);
  }
  void restoreConsole() override { ++restores; }
  bool screenLost() const override { return lostScreen; }
  void reportLostOutput() override {
    ++lostOutputReports;
    restoresAtReport = restores;
  }
};

// Everything a run owns, wired as main wires it. With a closed key queue a
// wait for a key that never comes ends the run instead of hanging the test.
struct ConsoleHarness {
  explicit ConsoleHarness(bool outputConsole = true, bool inputConsole = true)
      : console(screen, keys, (setStreams(outputConsole, inputConsole), device)),
        supervisor(console, requests, device) {
    console.attach(supervisor);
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
  KeyRequests requests;
  FakeDevice device;
  Console console;
  RunSupervisor supervisor;

 private:
  int setStreams(bool outputConsole, bool inputConsole) {
    device.outputConsole = outputConsole;
    device.inputConsole = inputConsole;
    return 0;
  }
};

}  // namespace fattoriale::testing
