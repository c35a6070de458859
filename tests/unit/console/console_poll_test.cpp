/*
 * Checks how single keys reach a program, both from the keyboard queue and from a stream of input
 * bytes. A test sets up a harness, fills its key queue or its device's input text, and then reads
 * through pollKey, waitForKey or the question calls. The steps build on one another, because a
 * poll uses up what it gives while a wait leaves the key in place. Polls and questions draw on the
 * same input position, so the tests that mix them follow who takes which byte of a line end.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console_harness.h"

namespace fattoriale {
namespace {

using namespace std::string_literals;
using harness::ConsoleHarness;

// An empty queue is no failure: the outcome is still ready, and the empty text is what says that
// no key was there. Closing the queue does not change that text.
TEST(PollKey, WithNoKeyWaitingGivesTheEmptyTextAtOnce) {
  ConsoleHarness h;
  EXPECT_EQ(h.console.pollKey().outcome, KeyOutcome::ready);
  EXPECT_EQ(h.console.pollKey().text, "");
  h.keys.close();
  EXPECT_EQ(h.console.pollKey().text, "");
}

TEST(PollKey, GivesCharacterKeysAsOneCharacterAndExtendedKeysAsZeroAndScanCode) {
  struct Case {
    KeyEvent key;
    std::string text;
  };
  // The s suffix keeps the zero byte. A plain "\0\x48" turned into a std::string would stop at the
  // zero and come out empty, the same as a swallowed key. So character 0 is one byte, extended key
  // 3 is two, and extended key 1 is none.
  const Case cases[] = {
      {characterKey('a'), "a"},
      {characterKey(13), "\r"},
      {characterKey(27), "\x1b"},
      {characterKey(8), "\b"},
      {characterKey(9), "\t"},
      {characterKey(3), "\x03"},
      {characterKey(0), "\0"s},
      {characterKey(138), "\x8a"},
      {extendedKey(scan::up), "\0\x48"s},
      {extendedKey(scan::f1), "\0\x3b"s},
      {extendedKey(scan::altA), "\0\x1e"s},
      {extendedKey(3), "\0\x03"s},
      {extendedKey(15), "\0\x0f"s},
      {extendedKey(25), "\0\x19"s},
      {extendedKey(38), "\0\x26"s},
      {extendedKey(44), "\0\x2c"s},
      {extendedKey(50), "\0\x32"s},
      {extendedKey(68), "\0\x44"s},
      {extendedKey(71), "\0\x47"s},
      {extendedKey(73), "\0\x49"s},
      {extendedKey(75), "\0\x4b"s},
      {extendedKey(77), "\0\x4d"s},
      {extendedKey(79), "\0\x4f"s},
      {extendedKey(140), "\0\x8c"s},
      // Scan codes outside the sets: used up, nothing given.
      {extendedKey(1), ""},
      {extendedKey(2), ""},
      {extendedKey(14), ""},
      {extendedKey(26), ""},
      {extendedKey(29), ""},
      {extendedKey(39), ""},
      {extendedKey(43), ""},
      {extendedKey(51), ""},
      {extendedKey(58), ""},
      {extendedKey(69), ""},
      {extendedKey(70), ""},
      {extendedKey(74), ""},
      {extendedKey(76), ""},
      {extendedKey(78), ""},
      {extendedKey(141), ""},
      {extendedKey(255), ""},
  };
  for (const Case& c : cases) {
    // A new harness for each key, so that one left in the queue by a failing case cannot upset the
    // next.
    ConsoleHarness h;
    h.keys.push(c.key);
    EXPECT_EQ(h.console.pollKey().text, c.text) << harness::keyName(c.key);
    // This matters most for the cases with empty text: the key must be gone, or it would block
    // those typed after it.
    EXPECT_TRUE(h.keys.empty()) << harness::keyName(c.key);
    EXPECT_EQ(h.row(1), "") << "pollKey never echoes";
    EXPECT_EQ(h.screen.cursorShape(), CursorShape::hidden);
  }
}

TEST(PollKey, TakesTypedAheadKeysInOrder) {
  ConsoleHarness h;
  h.press({characterKey('x'), extendedKey(scan::down), characterKey('y')});
  EXPECT_EQ(h.console.pollKey().text, "x");
  EXPECT_EQ(h.console.pollKey().text, "\0\x50"s);
  EXPECT_EQ(h.console.pollKey().text, "y");
  EXPECT_EQ(h.console.pollKey().text, "");
}

TEST(PollKey, OnRedirectedInputReadsEveryByteAsItComes) {
  ConsoleHarness h(true, false);
  h.device.input = "x\r\ny\n\n";
  // Six bytes, six polls: the 13 and the 10 come separately here, and the seventh poll finds the
  // end.
  for (const char* byte : {"x", "\r", "\n", "y", "\n", "\n"}) {
    EXPECT_EQ(h.console.pollKey().text, byte);
  }
  EXPECT_EQ(h.console.pollKey().outcome, KeyOutcome::inputEnded);
}

// A line ends at its 13; the 10 of a 13 10 line end is the next byte, so the
// next key poll takes it. A 10 that a poll did not take after a 13 is still
// no line end of its own.
TEST(PollKey, TakesThe10LeftAfterALineThatEndedWith13) {
  ConsoleHarness h(false, false);
  // Read in turn: 222 and its 13; the polled 10; the polled k; 13 and its 13; a skipped 10 and an
  // empty line; a skipped 10 and 7 with its 13; the polled second 13; and a last 10 that ends no
  // line.
  h.device.input = "222\r\nk13\r\n\r\n7\r\r\n";
  EXPECT_EQ(h.questions.askText("", false), "222");
  EXPECT_EQ(h.console.pollKey().text, "\n");
  EXPECT_EQ(h.console.pollKey().text, "k");
  EXPECT_EQ(h.questions.askText("", false), "13");
  EXPECT_EQ(h.questions.askText("", false), "") << "13 10 is one line end";
  EXPECT_EQ(h.questions.askText("", false), "7");
  EXPECT_EQ(h.console.pollKey().text, "\r");
  EXPECT_EQ(h.exitStatusOf([&] { h.questions.askText("", false); }), error::inputPastEndOfFile)
      << "the 10 after the polled 13 is not a line";
}

TEST(PollKey, ALone10EndsALineAndTheNext10IsAKey) {
  ConsoleHarness h(false, false);
  // The number takes the first 10, the text the second, the poll the third. The fourth then ends
  // an empty line, since a 10 that follows a 10 counts by itself.
  h.device.input = "1200\n222\n\n\n";
  EXPECT_EQ(h.questions.askNumber("", false), 1200);
  EXPECT_EQ(h.questions.askText("", false), "222");
  EXPECT_EQ(h.console.pollKey().text, "\n");
  EXPECT_EQ(h.questions.askText("", false), "");
}

TEST(WaitForKey, ReturnsWhenAKeyWaitsAndLeavesItForPollKey) {
  ConsoleHarness h;
  h.keys.push(characterKey('k'));
  EXPECT_EQ(h.console.waitForKey(), KeyOutcome::ready);
  EXPECT_EQ(h.console.pollKey().text, "k");
}

TEST(WaitForKey, ShowsTheScreenSleepsAndTellsAWakeWithNoKeyFromAKey) {
  ConsoleHarness h;
  int waits = 0;
  // The hook runs inside waitForKey and on the same thread, so the wake or key is there before the
  // sleep begins and the test cannot hang.
  h.device.onPresent = [&](const Screen& screen, PresentReason reason) {
    if (reason != PresentReason::now) return;
    EXPECT_EQ(screen.cursorShape(), CursorShape::hidden);
    // A wake with no key (a signal, a redraw request): the caller looks at
    // the requests and waits again.
    if (++waits == 1) {
      h.keys.wake();
    } else {
      h.keys.push(extendedKey(scan::f1));
    }
  };
  EXPECT_EQ(h.console.waitForKey(), KeyOutcome::woken);
  EXPECT_EQ(h.console.waitForKey(), KeyOutcome::ready);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(h.console.pollKey().text, "\0\x3b"s);
}

TEST(WaitForKey, AKeyboardThatIsGoneHasEndedItsInput) {
  ConsoleHarness h;
  // Unlike a poll, which gives just the empty text here, a wait reports the end; otherwise its
  // caller would wait for ever.
  h.keys.close();
  EXPECT_EQ(h.console.waitForKey(), KeyOutcome::inputEnded);
}

TEST(WaitForKey, OnRedirectedInputReturnsAtOnceAndReadsNothing) {
  ConsoleHarness h(true, false);
  h.device.input = "q";
  EXPECT_EQ(h.console.waitForKey(), KeyOutcome::ready);
  EXPECT_EQ(h.device.inputPosition, 0u);
  EXPECT_EQ(h.console.pollKey().text, "q");
  // Still ready with every byte read: a wait does not look ahead, so the end shows up at the next
  // poll.
  EXPECT_EQ(h.console.waitForKey(), KeyOutcome::ready);
  EXPECT_EQ(h.console.pollKey().outcome, KeyOutcome::inputEnded);
}

}  // namespace
}  // namespace fattoriale
