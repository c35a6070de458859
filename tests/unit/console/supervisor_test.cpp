#include "console/supervisor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "console/console_harness.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

constexpr KeyModifiers ctrl{.ctrl = true};

TEST(CheckInterrupt, ReturnsAtOnceWithNothingPending) {
  ConsoleHarness h;
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), -1);
  EXPECT_EQ(h.row(1), "");
}

TEST(CheckInterrupt, PauseThenBreakBeforeOneCheckEndsTheRun) {
  ConsoleHarness h;
  h.console.printText("attendere, prego", LineEnd::end);
  h.requests.keyboard.pauseRequest = true;
  h.requests.keyboard.breakRequest = true;
  h.keys.close();
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), breakExitStatus);
  EXPECT_EQ(h.row(2), "*Break*");
  EXPECT_FALSE(h.requests.keyboard.paused);
}

TEST(CheckInterrupt, BreakKeyWhileHeldResumesAndASecondBreakEnds) {
  ConsoleHarness h;
  h.requests.keyboard.pauseRequest = true;
  std::thread keyboard([&] {
    // Wait until the main thread is held, then press the break key.
    while (!h.requests.keyboard.paused) std::this_thread::yield();
    handleKeyEvent(h.requests.keyboard, extendedKey(scan::scrollLock, ctrl));
    h.keys.wake();
  });
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), -1);
  keyboard.join();
  EXPECT_FALSE(h.requests.keyboard.paused);

  handleKeyEvent(h.requests.keyboard, extendedKey(scan::scrollLock, ctrl));
  h.keys.close();
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), breakExitStatus);
}

TEST(CheckInterrupt, ResumeKeyNeverReachesTheQueue) {
  ConsoleHarness h;
  h.requests.keyboard.pauseRequest = true;
  std::thread keyboard([&] {
    while (!h.requests.keyboard.paused) std::this_thread::yield();
    if (handleKeyEvent(h.requests.keyboard, characterKey('q'))) h.keys.push(characterKey('q'));
    h.keys.wake();
  });
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), -1);
  keyboard.join();
  EXPECT_TRUE(h.keys.empty());
}

TEST(CheckInterrupt, AHeldProgramSleepsWithAKeyInTheQueue) {
  ConsoleHarness h;
  std::atomic<int> showings{0};
  h.device.onPresent = [&](const Screen&, PresentReason) { ++showings; };
  h.type("5");  // typed before the pause key: it waits in the queue
  h.requests.keyboard.pauseRequest = true;
  std::thread keyboard([&] {
    while (!h.requests.keyboard.paused) std::this_thread::yield();
    // A hold that does not sleep shows the screen again and again: give it
    // a moment to show itself, then resume.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (showings < 3 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (handleKeyEvent(h.requests.keyboard, characterKey('q'))) h.keys.push(characterKey('q'));
    h.keys.wake();
  });
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), -1);
  keyboard.join();
  EXPECT_LE(showings, 2);  // once before the wait (and once more for an old wake-up)
  EXPECT_EQ(h.keys.tryPop(), characterKey('5'));
  EXPECT_TRUE(h.keys.empty());
}

TEST(CheckInterrupt, TerminationSignalEndsWithoutPrompt) {
  ConsoleHarness h;
  h.requests.terminateSignal = 15;
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), 128 + 15);
  EXPECT_EQ(h.device.handBacks, 1);
  EXPECT_EQ(h.row(1), "");
}

// A keyboard on its own thread for the final key prompt. The prompt throws
// away the keys typed before it, at a moment a test cannot see, so the key
// that ends it is typed again and again once the prompt is on the screen,
// until the run has ended. The screen is read on the main thread only, when
// it is shown.
struct FinalPromptKeyboard {
  FinalPromptKeyboard(ConsoleHarness& harness, KeyEvent endingKey,
                      std::vector<KeyEvent> swallowed = {})
      : h(harness) {
    h.device.onPresent = [this](const Screen& screen, PresentReason) {
      for (int r = 1; r <= Screen::windowRows; ++r) {
        if (screen.text(r).rfind("Hit any key", 0) == 0) promptShown = true;
      }
    };
    thread = std::thread([this, endingKey, swallowed] {
      while (!promptShown) std::this_thread::yield();
      // Keys the keyboard handler swallows must not end the prompt: given
      // time to do so wrongly, they leave it waiting.
      for (int round = 0; round < 3 && !swallowed.empty(); ++round) {
        for (const KeyEvent& key : swallowed) {
          if (handleKeyEvent(h.requests.keyboard, key)) h.keys.push(key);
          h.keys.wake();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      endedBeforeItsKey = runEnded.load();
      while (!runEnded) {
        if (handleKeyEvent(h.requests.keyboard, endingKey)) h.keys.push(endingKey);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // After the run has ended.
  void join() {
    runEnded = true;
    thread.join();
  }

  ConsoleHarness& h;
  std::atomic<bool> promptShown{false};
  std::atomic<bool> runEnded{false};
  bool endedBeforeItsKey = false;
  std::thread thread;
};

TEST(BreakProgram, WritesAtTheCursorThenPromptsForAKey) {
  ConsoleHarness h;
  h.console.printText("12345", LineEnd::stay);
  h.type("x");  // typed ahead: discarded, so it cannot end the prompt
  FinalPromptKeyboard keyboard(h, characterKey(' '));
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.breakProgram(); }), breakExitStatus);
  keyboard.join();
  EXPECT_FALSE(keyboard.endedBeforeItsKey);
  EXPECT_EQ(h.row(1), "12345*Break*");
  EXPECT_EQ(h.row(2), "Hit any key to return to system");
  EXPECT_EQ(h.screen.cursorRow(), 3);
  EXPECT_EQ(h.screen.cursorColumn(), 1);
  EXPECT_EQ(h.device.handBacks, 1);
}

TEST(BreakProgram, BreakAndPauseKeysDoNotEndTheFinalPrompt) {
  ConsoleHarness h;
  FinalPromptKeyboard keyboard(
      h, characterKey('k'),
      {extendedKey(scan::scrollLock, ctrl), extendedKey(scan::numLock, ctrl)});
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.breakProgram(); }), breakExitStatus);
  keyboard.join();
  EXPECT_FALSE(keyboard.endedBeforeItsKey);
}

TEST(BreakProgram, NoKeyPromptOnAScreenThatIsLost) {
  ConsoleHarness h;
  h.device.lostScreen = true;  // the terminal stopped taking output
  h.keys.close();              // a prompt, were it shown, would not wait
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.breakProgram(); }), breakExitStatus);
  EXPECT_EQ(h.row(1), "*Break*");
  EXPECT_EQ(h.row(2), "");
  EXPECT_EQ(h.device.handBacks, 1);
}

TEST(BreakProgram, RedirectedOutputGetsNoKeyPrompt) {
  ConsoleHarness h(false, true);
  h.console.printText("1216", LineEnd::stay);
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.breakProgram(); }), breakExitStatus);
  EXPECT_EQ(h.device.output, "1216*Break*");
}

TEST(FailureReport, NamesTheErrorTheLabelTheModuleAndTheAddress) {
  struct Case {
    int error;
    FailurePlace place;
    const char* report;
  };
  const Case cases[] = {
      {62,
       {5, 0x1F3A, 0x00B4},
       "Input past end of file in line 5 of module FATTOR   at address 1F3A:00B4"},
      {9,
       {333, 0x1F3A, 0x03D0},
       "Subscript out of range in line 333 of module FATTOR   at address 1F3A:03D0"},
      {6, {31, 0x0001, 0xABCD}, "Overflow in line 31 of module FATTOR   at address 0001:ABCD"},
      {5,
       {31, 0xFFFF, 0},
       "Illegal function call in line 31 of module FATTOR   at address FFFF:0000"},
      {11, {31, 0, 0x10}, "Division by zero in line 31 of module FATTOR   at address 0000:0010"},
      {14, {31, 0, 0x10}, "Out of string space in line 31 of module FATTOR   at address 0000:0010"},
      // No labelled point before the step: no line part.
      {62, {0, 0x1F3A, 0x0024}, "Input past end of file in module FATTOR   at address 1F3A:0024"},
      // A number with no text of its own.
      {77,
       {31, 0x1F3A, 0x069C},
       "Unprintable error in line 31 of module FATTOR   at address 1F3A:069C"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureReport(c.error, c.place), c.report);
}

TEST(ReportFailure, StandsOnALineOfItsOwnWithAnEmptyLineBeforeThePrompt) {
  ConsoleHarness h;
  h.console.printText("N! =", LineEnd::stay);
  FinalPromptKeyboard keyboard(h, characterKey(13));
  EXPECT_EQ(
      h.exitStatusOf([&] { h.supervisor.reportFailure(error::overflow, harness::questionPlace); }),
      error::overflow);
  keyboard.join();
  EXPECT_EQ(h.row(1), "N! =");
  EXPECT_EQ(h.row(2), failureReport(error::overflow, harness::questionPlace));
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "Hit any key to return to system");
}

TEST(ReportFailure, OnRedirectedStreamsWritesCrlfLinesAndNoPrompt) {
  ConsoleHarness h(false, false);
  EXPECT_EQ(h.exitStatusOf([&] {
    h.supervisor.reportFailure(error::inputPastEndOfFile, harness::questionPlace);
  }),
            62);
  EXPECT_EQ(h.device.output, "\r\n" + failureReport(62, harness::questionPlace) + "\r\n");
}

TEST(ReportFailure, TheEndOfInputIsSaidOnStandardErrorTooWhenTheOutputIsNoTerminal) {
  const std::string report = "\r\n" + failureReport(62, harness::questionPlace) + "\r\n";
  struct Case {
    bool outputConsole;
    int error;
    int reports;
  };
  const Case cases[] = {
      {false, error::inputPastEndOfFile, 1},
      {true, error::inputPastEndOfFile, 0},  // the report is on the terminal already
      {false, error::overflow, 0},
  };
  for (const Case& c : cases) {
    ConsoleHarness h(c.outputConsole, false);
    EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.reportFailure(c.error, harness::questionPlace); }),
              c.error);
    EXPECT_EQ(h.device.endOfInputReports, c.reports) << c.outputConsole << " " << c.error;
    // After the output's last bytes, the report among them.
    if (c.reports != 0) {
      EXPECT_EQ(h.device.outputAtEndOfInputReport, report);
    }
  }
}

TEST(EndProgram, WritesNothingAndExitsWithZero) {
  ConsoleHarness h;
  h.console.printText("x", LineEnd::stay);
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.endProgram(); }), 0);
  EXPECT_EQ(h.row(1), "x");
  EXPECT_EQ(h.row(2), "");
  EXPECT_EQ(h.device.handBacks, 1);
}

TEST(LostOutput, EndsTheRunAtTheNextCheckAfterTheTerminalIsBack) {
  ConsoleHarness h;
  h.requests.outputLost = true;
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), lostOutputExitStatus);
  EXPECT_EQ(h.device.handBacks, 1);
  EXPECT_EQ(h.device.lostOutputReports, 1);
  EXPECT_EQ(h.device.handBacksAtReport, 1);  // the message comes after the hand-back
}

TEST(LostOutput, FoundAtTheLastShowingTheEndIsNoSuccess) {
  struct Case {
    const char* name;
    void (*end)(RunSupervisor&);
  };
  const Case cases[] = {
      {"normal end", [](RunSupervisor& s) { s.endProgram(); }},
      {"failure report",
       [](RunSupervisor& s) {
         s.reportFailure(error::inputPastEndOfFile, harness::questionPlace);
       }},
      {"break", [](RunSupervisor& s) { s.breakProgram(); }},
  };
  for (const Case& c : cases) {
    ConsoleHarness h(false, false);
    h.device.onPresent = [&](const Screen&, PresentReason) { h.requests.outputLost = true; };
    EXPECT_EQ(h.exitStatusOf([&] { c.end(h.supervisor); }), lostOutputExitStatus) << c.name;
    EXPECT_EQ(h.device.lostOutputReports, 1) << c.name;
    EXPECT_EQ(h.device.endOfInputReports, 0) << c.name;  // the lost output is the end to tell
  }
}

TEST(LostOutput, ATerminationSignalComesFirst) {
  // A closed pipe raises SIGPIPE and then fails the write: the signal's status.
  ConsoleHarness h;
  h.requests.outputLost = true;
  h.requests.terminateSignal = 13;
  EXPECT_EQ(h.exitStatusOf([&] { h.supervisor.checkInterrupt(); }), 128 + 13);
  EXPECT_EQ(h.device.lostOutputReports, 0);
}

}  // namespace
}  // namespace fattoriale
