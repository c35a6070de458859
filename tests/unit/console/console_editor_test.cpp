// The line editor driven by a scripted keyboard on the screen model.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/console_harness.h"
#include "console/line_editor.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;
using Keys = std::vector<KeyEvent>;

// Chains key scripts in the order of the strokes: t("ab") + Left + t("X") types two letters, steps
// back once and types over the b.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One key per byte, without decoding: "\x82" is a single key with code 130, as the code page 437
// cases need.
Keys t(std::string_view text) {
  Keys keys;
  for (char c : text) keys.push_back(characterKey(static_cast<std::uint8_t>(c)));
  return keys;
}

Keys code(std::uint8_t c) {
  return {characterKey(c)};
}

// Ctrl with a letter or one of @ [ \ ] ^ _ gives the codes 0 to 31.
Keys ctrl(char c) {
  // '@' is 64, so 'C' (67) gives 3 and ']' (93) gives 29. The modifier is set as well, which makes
  // ctrl('I') a different event from Tab although both carry code 9.
  return {characterKey(static_cast<std::uint8_t>(c - '@'), {.ctrl = true})};
}

Keys ext(std::uint8_t scanCode) {
  return {extendedKey(scanCode)};
}

// These four keys arrive as character codes; the cursor keys below them arrive as scan codes.
const Keys Enter = code(13);
const Keys Backspace = code(8);
const Keys Esc = code(27);
const Keys Tab = code(9);
const Keys Left = ext(scan::left);
const Keys Right = ext(scan::right);
const Keys Home = ext(scan::home);
const Keys End = ext(scan::end);
const Keys Ins = ext(scan::insert);
const Keys Del = ext(scan::del);
const Keys CtrlLeft = ext(scan::ctrlLeft);
const Keys CtrlRight = ext(scan::ctrlRight);

// Fills a row to its full width, so a comparison also catches characters left behind after the
// text. It would cut a longer text, so callers pass one row at most.
std::string padded(std::string text) {
  text.resize(Screen::columns, ' ');
  return text;
}

// Neighbouring letters differ, so a cell that is off by one shows up, which a run of one repeated
// letter would hide.
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// Puts the whole script in before the editor starts. Tests that must look at the screen between
// two keys use KeyFeeder instead.
void queue(ConsoleHarness& h, const Keys& keys) {
  for (const KeyEvent& k : keys) h.keys.push(k);
}

// Hands the editor one key each time it is about to wait, noting how the
// screen stood at that moment. A line waits for a key with the cursor shown;
// a showing with the cursor hidden is a held program's, or the run's end.
struct KeyFeeder {
  struct Wait {
    CursorShape shape;
    int row;
    // May be one past the last column: 81 is the pending position after a full row.
    int column;
    friend bool operator==(const Wait&, const Wait&) = default;
  };

  // The callback keeps a pointer to this feeder, so the feeder must stay alive and in place while
  // the harness shows screens.
  KeyFeeder(ConsoleHarness& harness, Keys script) : h(harness), keys(std::move(script)) {
    h.device.onPresent = [this](const Screen& screen, PresentReason reason) {
      // Progress showings count as no wait and use up no key.
      if (reason == PresentReason::progress) return;
      const bool keyWait = screen.cursorShape() != CursorShape::hidden;
      if (keyWait) {
        waits.push_back({screen.cursorShape(), screen.cursorRow(), screen.cursorColumn()});
        // The wait is noted first, so the number passed on includes it. When the hook returns
        // true, the rest is skipped and the script stays where it was.
        if (onWait && onWait(waits.size())) return;
      } else if (onShow) {
        onShow(screen);
      }
      // With the script a, b, Enter, the first three waits feed one key each. The next showing of
      // either kind finds the script used up and closes the queue.
      if (keyWait && next < keys.size()) {
        h.keys.push(keys[next++]);
      } else if (next == keys.size()) {
        h.keys.close();  // the run's final key prompt must not wait forever
      }
    };
  }

  ConsoleHarness& h;
  Keys keys;
  // Index of the key to feed next; it equals keys.size() once the script is used up.
  std::size_t next = 0;
  std::vector<Wait> waits;
  // Runs at the n-th wait (from 1); returning true feeds no key this time.
  std::function<bool(std::size_t)> onWait;
  // Runs at each showing with a hidden cursor that is not a progress showing, before the queue may
  // be closed.
  std::function<void(const Screen&)> onShow;
};

struct EditCase {
  std::string name;
  Keys keys;  // Enter follows
  std::string line;
  // Compared in every case, so a row that names no number demands silence.
  int beeps = 0;
};

// The rows must show exactly "> " and the line, with blanks where the line
// lost cells.
void runCases(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    ConsoleHarness h;
    queue(h, c.keys + Enter);
    // Keys already in the queue are still read. Closing it means that a case whose Enter was lost
    // ends with an exit status instead of waiting forever; -1 below says that askText simply
    // returned.
    h.keys.close();
    EXPECT_EQ(h.exitStatusOf([&] { h.questions.askText("> ", false); }), -1) << c.name;
    const std::string shown = "> " + c.line;
    // Steps through the text 80 characters at a time. With 257 characters, at takes 0, 80, 160 and
    // 240, so rows 1 to 4 are compared.
    for (std::size_t at = 0, r = 1; at < shown.size() || r == 1; at += 80, ++r) {
      EXPECT_EQ(h.screen.text(static_cast<int>(r)), padded(shown.substr(at, 80)))
          << c.name << ", row " << r;
    }
    EXPECT_EQ(h.screen.beeps(), static_cast<std::uint64_t>(c.beeps)) << c.name;
  }
}

// A line starts in overwrite mode: after "abc" and Left twice, X replaces the b. Each case has a
// harness of its own, so a mode switched on in one does not reach the next.
TEST(LineEditor, CharacterKeysOverwriteOrInsert) {
  runCases({
      {"typed characters", t("abc"), "abc"},
      {"overwrite replaces", t("abc") + Left + Left + t("X"), "aXc"},
      {"overwrite appends past the end", t("ab") + Left + t("XYZ"), "aXYZ"},
      {"Ins inserts", t("abc") + Home + Ins + t("XY"), "XYabc"},
      {"Ctrl+R inserts", t("abc") + Home + ctrl('R') + t("X"), "Xabc"},
      {"a second Ins overwrites again", t("abc") + Home + Ins + t("X") + Ins + t("Y"), "XYbc"},
      {"Ctrl letters that are characters",
       ctrl('A') + ctrl('D') + ctrl('O') + ctrl('P') + ctrl('Q') + ctrl('S') + ctrl('V') +
           ctrl('W') + ctrl('X') + ctrl('Y') + ctrl('Z'),
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"},
      {"code page 437 letters and high codes", code(130) + code(133) + code(138) + code(255),
       "\x82\x85\x8a\xff"},
      {"253 is ignored", t("a") + code(253) + t("b"), "ab"},
  });
}

// The two ends behave differently: Backspace at index 0 removes the first character, as Del would
// there, while Del past the last character does nothing. Neither beeps.
TEST(LineEditor, DeletingKeys) {
  runCases({
      {"Backspace deletes before the cursor", t("abc") + Backspace, "ab"},
      {"Backspace in the middle", t("abcd") + Left + Left + Backspace, "acd"},
      {"Backspace at index 0 deletes the first character", t("abc") + Home + Backspace, "bc"},
      {"Backspace on an empty line", Backspace + t("a"), "a"},
      {"Del deletes under the cursor", t("abc") + Home + Del, "bc"},
      {"Del at the end does nothing", t("abc") + Del + t("d"), "abcd"},
      {"lost cells are blanked", t("abcdef") + Home + Del + Del, "cdef"},
      {"Esc erases the line", t("abc") + Left + Esc + t("d"), "d"},
      {"Ctrl+U erases the line", t("abc") + ctrl('U') + t("d"), "d"},
      {"Ctrl+E erases to the end", t("abcd") + Left + Left + ctrl('E') + t("X"), "abX"},
      {"Ctrl+End erases to the end", t("abcd") + Left + Left + ext(scan::ctrlEnd), "ab"},
  });
}

// Each case types a character after the move, so the result shows where the cursor stood. In "one
// two  three", Ctrl+Left from the end stops at index 9 and X replaces the t. Right at the end is
// no mere move: it stores a blank and lengthens the line.
TEST(LineEditor, MovingKeys) {
  runCases({
      {"Left at index 0 does nothing", t("abc") + Home + Left + t("X"), "Xbc"},
      {"Ctrl+] moves left", t("abc") + ctrl(']') + t("X"), "abX"},
      {"Right moves right", t("abc") + Home + Right + t("X"), "aXc"},
      {"Right at the end types a blank", t("ab") + Right + t("c"), "ab c"},
      {"Ctrl+\\ at the end types a blank", t("ab") + ctrl('\\') + t("c"), "ab c"},
      {"Home", t("abc") + Home + t("X"), "Xbc"},
      {"Ctrl+K", t("abc") + ctrl('K') + t("X"), "Xbc"},
      {"End", t("abc") + Home + End + t("d"), "abcd"},
      {"Ctrl+N", t("abc") + Home + ctrl('N') + t("d"), "abcd"},
      {"Ctrl+Left to the start of the word", t("one two  three") + CtrlLeft + t("X"),
       "one two  Xhree"},
      {"Ctrl+Left twice", t("one two  three") + CtrlLeft + CtrlLeft + t("X"), "one Xwo  three"},
      {"Ctrl+B, punctuation is no word", t("ab;cd") + ctrl('B') + t("X"), "ab;Xd"},
      {"Ctrl+Left with no word before stays", t("  ab") + Home + Right + CtrlLeft + t("X"), " Xab"},
      {"Ctrl+Right to the next word", t("one two three") + Home + CtrlRight + t("X"),
       "one Xwo three"},
      {"Ctrl+F from inside a word", t("ab;-cd") + Home + Right + ctrl('F') + t("X"), "ab;-Xd"},
      {"Ctrl+Right after the last word goes to the end",
       t("one two") + Home + CtrlRight + CtrlRight + t("X"), "one twoX"},
  });
}

// The stops are counted from the start of the line, not of the screen row. The prompt "> " puts
// index 3 at column 6, and Tab still stores 8 - 3 = 5 blanks. In overwrite mode at index 0 the
// eight blanks replace a to h, and the X then replaces the i.
TEST(LineEditor, TabStoresBlanksUpToTheNextMultipleOf8) {
  runCases({
      {"Tab at index 3 stores 5 blanks", t("abc") + Tab + t("d"), "abc     d"},
      {"Tab at index 0 stores 8", Tab + t("d"), "        d"},
      {"Tab at index 8 stores 8", t("abcdefgh") + Tab + t("d"), "abcdefgh        d"},
      {"Ctrl+I is Tab", t("a") + ctrl('I') + t("d"), "a       d"},
      {"Tab overwrites in overwrite mode", t("abcdefghij") + Home + Tab + t("X"), "        Xj"},
      {"Tab inserts in insert mode", t("ab") + Home + Ins + Tab, "        ab"},
  });
}

// Each key is struck between "ab" and "c". The result "abc" with one beep shows that neither the
// text nor the cursor moved.
TEST(LineEditor, KeysThatBeepChangeNothing) {
  const Keys beeping[] = {
      ext(scan::up),
      ext(scan::down),
      ext(scan::pageUp),
      ext(scan::pageDown),
      ext(scan::ctrlHome),
      ext(scan::ctrlPageUp),
      ext(scan::ctrlPageDown),
      ext(scan::shiftTab),
      ext(16) /* Alt+Q */,
      ext(25) /* Alt+P */,
      ext(30) /* Alt+A */,
      ext(38) /* Alt+L */,
      ext(44) /* Alt+Z */,
      ext(50) /* Alt+M */,
      ext(120) /* Alt+1 */,
      ext(129) /* Alt+0 */,
      ext(scan::altMinus),
      ext(scan::altEquals),
      ctrl('G'),
      ctrl('L'),
  };
  std::vector<EditCase> cases;
  for (const Keys& key : beeping) {
    // The case takes its name from the key, so a failure tells which one it was.
    cases.push_back({harness::keyName(key[0]), t("ab") + key + t("c"), "abc", 1});
  }
  runCases(cases);
}

TEST(LineEditor, IgnoredKeysDoNothingAtAll) {
  const Keys ignored[] = {
      ctrl('J'),
      ctrl('T'),
      code(30),
      code(31),
      code(0),
      ext(scan::f1),
      ext(scan::f10),
      ext(scan::f11),
      ext(scan::f12),
      ext(84),
      ext(93),
      ext(94),
      ext(103),
      ext(104),
      ext(113),
      ext(scan::ctrlAt),
      ext(scan::numLock),
      ext(scan::capsLock),
      ext(39),
      ext(255),
  };
  // No beep count is given below, so the default 0 separates these keys from the beeping ones.
  std::vector<EditCase> cases;
  for (const Keys& key : ignored)
    cases.push_back({harness::keyName(key[0]), t("ab") + key + t("c"), "abc"});
  runCases(cases);
}

// Only growth is refused. Overwriting inside a full line is allowed, while Right at its end beeps
// because it would add a blank.
TEST(LineEditor, TheLineHoldsAt255CharactersWithOneBeepPerRefusedKey) {
  const std::string full = letters(255);
  runCases({
      {"one character more", t(full) + t("z"), full, 1},
      {"two more", t(full) + t("zz"), full, 2},
      {"insert in the middle", t(full) + Home + Ins + t("z"), full, 1},
      {"overwrite in the middle is no growth", t(full) + Home + t("z"), "z" + full.substr(1), 0},
      {"Right at the end", t(full) + Right, full, 1},
  });
  // Rows 1-3 hold "> " and 238 characters, row 4 the last 17.
  ConsoleHarness h;
  queue(h, t(full) + t("z") + Enter);
  EXPECT_EQ(h.questions.askText("> ", false), full);
  EXPECT_EQ(h.screen.text(1), "> " + full.substr(0, 78));
  EXPECT_EQ(h.screen.text(4), padded(full.substr(238)));

  // Tab is one key: the six blanks it would store do not fit, so none goes
  // in, and the next character still does.
  ConsoleHarness tab;
  queue(tab, t(letters(250)) + Tab + t("2") + Enter);
  EXPECT_EQ(tab.questions.askText("", false), letters(250) + "2");
  EXPECT_EQ(tab.screen.beeps(), 1u);
  EXPECT_EQ(tab.screen.text(4), padded(letters(250).substr(240) + "2"));

  ConsoleHarness fits;
  // At index 247 the next stop is one blank away, giving 248, so a Tab close to the limit is still
  // accepted when its blanks fit.
  queue(fits, t(letters(247)) + Tab + t("2") + Enter);
  EXPECT_EQ(fits.questions.askText("", false), letters(247) + " 2");
  EXPECT_EQ(fits.screen.beeps(), 0u);

  ConsoleHarness overwrite;
  // The cursor stands at index 1 of a full line. The seven blanks replace indexes 1 to 7 and the
  // length stays 255.
  queue(overwrite, t(letters(255)) + Home + Right + Tab + Enter);
  EXPECT_EQ(overwrite.questions.askText("", false), "a       " + letters(255).substr(8))
      << "blanks that replace characters make the line no longer";
  EXPECT_EQ(overwrite.screen.beeps(), 0u);
}

// The line's end at column 1 of a row: the cell a deletion blanks there is
// that row's first, never one past the end of the row above.
TEST(LineEditor, DeletingAtTheStartOfAWrappedRowBlanksThatRowsFirstCell) {
  ConsoleHarness h;
  const std::string prompt(67, 'p');
  // 67 + 13 fill row 1 to column 80, so the d is the first cell of row 2.
  queue(h, t("1234567890abcd") + Backspace + Enter);
  // A marker next to the cell of the d, set before typing; it would vanish if the deletion blanked
  // one cell too many.
  h.screen.put(2, 2, 'z');
  EXPECT_EQ(h.questions.askText(prompt, false), "1234567890abc");
  EXPECT_EQ(h.screen.text(1), prompt + "1234567890abc");
  EXPECT_EQ(h.row(2), " z") << "d is blanked, the cell after it untouched";
}

// The console on its own, with no supervisor: it reports what a line came
// to and leaves the break and the failure report to its caller.
TEST(AskLine, ReportsATypedBreakAndEndedInputWithTheCursorAfterTheText) {
  struct Case {
    const char* name;
    Keys keys;
    // True closes the queue behind the keys: the editor first takes them all and only then meets
    // the end. The other cases end their line with a key.
    bool closeKeyboard;
    LineOutcome outcome;
    std::string text;
  };
  const Case cases[] = {
      {"Enter", t("12") + Enter, false, LineOutcome::entered, "12"},
      {"Ctrl+C after Home", t("123") + Home + ctrl('C'), false, LineOutcome::breakTyped, "123"},
      {"the keyboard gone", t("45") + Left, true, LineOutcome::inputEnded, "45"},
  };
  for (const Case& c : cases) {
    Screen screen;
    KeyQueue keys;
    harness::FakeDevice device;
    Console console(screen, keys, device);
    for (const KeyEvent& k : c.keys) keys.push(k);
    if (c.closeKeyboard) keys.close();
    int checks = 0;
    const TypedLine line = console.askLine("> ", false, [&] { ++checks; });
    EXPECT_EQ(line.outcome, c.outcome) << c.name;
    EXPECT_EQ(line.text, c.text) << c.name;
    EXPECT_GT(checks, 0) << c.name << ": the check runs while keys are awaited";
    // The prompt is on row 1, and only Enter moves on to row 2. The other outcomes leave the
    // cursor on the line for the caller to write after.
    const int lineEndRow = c.outcome == LineOutcome::entered ? 2 : 1;
    EXPECT_EQ(screen.cursorRow(), lineEndRow) << c.name << ": a line end only after Enter";
    if (c.outcome != LineOutcome::entered) {
      // The prompt takes two columns, so after "123" the cursor stands at column 6, although Home
      // had moved it back to column 3.
      EXPECT_EQ(screen.cursorColumn(), 3 + static_cast<int>(c.text.size())) << c.name;
    }
  }
}

// Every line length, from both a first and a late column, with the edits
// that shorten a line at its end or empty it: the screen must show exactly
// the prompt and what is left, and no edit may touch a cell outside a row.
TEST(LineEditor, EveryLengthAndEveryShorteningEditKeepsTheScreenInStep) {
  struct Edit {
    const char* name;
    Keys keys;
    // Works out the expected line from the typed text without the editor. Two of the edits use
    // size() - 1, so the typed text must not be empty.
    std::function<std::string(const std::string&)> result;
  };
  const Edit edits[] = {
      {"Backspace", Backspace, [](const std::string& s) { return s.substr(0, s.size() - 1); }},
      {"Esc", Esc, [](const std::string&) { return std::string(); }},
      {"Left Del", Left + Del, [](const std::string& s) { return s.substr(0, s.size() - 1); }},
      {"Home Ctrl+End", Home + ext(scan::ctrlEnd),
       [](const std::string&) { return std::string(); }},
      {"Home Del", Home + Del, [](const std::string& s) { return s.substr(1); }},
  };
  // The two prompts put the row edges at different lengths: after 80, 160 and 240 characters with
  // none, after 13, 93, 173 and 253 with 67.
  for (const std::size_t promptLength : {std::size_t{0}, std::size_t{67}}) {
    const std::string prompt(promptLength, 'p');
    for (std::size_t length = 1; length <= LineEdit::maxLength; ++length) {
      for (const Edit& edit : edits) {
        ConsoleHarness h;
        const std::string typed = letters(length);
        queue(h, t(typed) + edit.keys + Enter);
        const std::string line = edit.result(typed);
        // Fatal, because one broken rule could otherwise fail in a large share of the 2550 runs.
        ASSERT_EQ(h.questions.askText(prompt, false), line) << edit.name << " at " << length;
        const std::string shown = prompt + line;
        // The longest text has 67 + 255 = 322 cells and reaches row 5, so row 6 must stay blank in
        // every run.
        for (int r = 1; r <= 6; ++r) {
          const std::size_t at = static_cast<std::size_t>(r - 1) * Screen::columns;
          // substr throws when its start lies past the end, hence the test for rows below the
          // text.
          ASSERT_EQ(h.screen.text(r), padded(at < shown.size() ? shown.substr(at, 80) : ""))
              << edit.name << " at length " << length << ", prompt " << promptLength << ", row "
              << r;
        }
      }
    }
  }
}

TEST(LineEditor, TheEchoWrapsAtColumn80AndFollowsEdits) {
  ConsoleHarness h;
  const std::string prompt(78, 'p');
  // The prompt leaves two cells, so a and b end row 1 and "cde" starts row 2. Deleting the a must
  // pull the c back over the row edge and blank the third cell of row 2.
  queue(h, t("abcde") + Home + Del + Enter);
  EXPECT_EQ(h.questions.askText(prompt, false), "bcde");
  EXPECT_EQ(h.screen.text(1), prompt + "bc");
  EXPECT_EQ(h.screen.text(2), padded("de"));
}

TEST(LineEditor, ALongLineScrollsTheWindowAndItsStartMovesUp) {
  ConsoleHarness h;
  // Row 25 lies below the 24 rows that scroll, so it must survive the scroll unchanged.
  h.screen.putRun(25, 1, "riga di stato");
  // Fills rows 1 to 23 and leaves the cursor on row 24.
  for (int i = 1; i <= 23; ++i) h.console.printText("r" + std::to_string(i), LineEnd::end);
  // With the prompt the line has 102 characters and needs two rows. From row 24 this scrolls the
  // window once, so the line now starts on row 23 and Home must go there.
  const std::string s = letters(100);
  queue(h, t(s) + Home + Del + Enter);
  EXPECT_EQ(h.questions.askText("> ", false), s.substr(1));
  EXPECT_EQ(h.row(22), "r23");
  EXPECT_EQ(h.screen.text(23), "> " + s.substr(1, 78));
  EXPECT_EQ(h.screen.text(24), padded(s.substr(79)));
  EXPECT_EQ(h.row(25), "riga di stato");
}

TEST(LineEditor, EscAfterScrollingReturnsToWhereTheLineBegan) {
  ConsoleHarness h;
  for (int i = 1; i <= 23; ++i) h.console.printText("r" + std::to_string(i), LineEnd::end);
  queue(h, t(letters(255)) + Esc + t("z") + Enter);
  EXPECT_EQ(h.questions.askText("> ", false), "z");
  // 257 characters from row 24 scrolled the window three times.
  EXPECT_EQ(h.row(20), "r23");
  // The prompt was written on row 24 and moved up with the three scrolls, so the erased line
  // begins again on row 21. The rows it had filled below must be blank.
  EXPECT_EQ(h.row(21), "> z");
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(h.row(r), "") << r;
}

TEST(LineEditor, AfterAFullRowPromptTheLineStartsOnTheNextRow) {
  ConsoleHarness h;
  queue(h, t("ab") + Enter);
  h.questions.askText(std::string(80, 'p'), false);
  EXPECT_EQ(h.row(2), "ab");
  // "ab" is on row 2 and not on row 1, so the line end after Enter leads to row 3.
  EXPECT_EQ(h.screen.cursorRow(), 3);
}

TEST(LineEditor, AFullRowPromptOnRow24ScrollsTheWindowBeforeTheLine) {
  ConsoleHarness h;
  for (int i = 1; i <= 23; ++i) h.console.printText("r" + std::to_string(i), LineEnd::end);
  KeyFeeder feeder(h, Enter);
  EXPECT_EQ(h.questions.askText(std::string(80, 'p'), false), "");
  // Fatal, because the checks that follow read waits[0].
  ASSERT_EQ(feeder.waits.size(), 1u);
  EXPECT_EQ(feeder.waits[0].row, 24);
  EXPECT_EQ(feeder.waits[0].column, 1);
  // Two scrolls: one for the line, one for the line end after it.
  EXPECT_EQ(h.row(21), "r23");
  EXPECT_EQ(h.row(22), std::string(80, 'p'));
  EXPECT_EQ(h.row(23), "");
  EXPECT_EQ(h.screen.cursorRow(), 24);
}

TEST(LineEditor, EnterLeavesTheCursorWhereItStood) {
  // A line that ends in column 80 leaves the pending position: no empty row.
  ConsoleHarness full;
  queue(full, t("ab") + Enter);
  // 78 + 2 fill row 1. The line end from the pending position goes to row 2, and the x shows that
  // row 2 was not skipped.
  full.questions.askText(std::string(78, 'p'), false);
  full.console.printText("x", LineEnd::stay);
  EXPECT_EQ(full.row(2), "x");

  // Enter on the first row of a two-row line: the line end starts the second.
  ConsoleHarness h;
  const std::string s = letters(100);
  // 78 of the 100 letters fit on row 1. Home puts the cursor there, so the line end leads to row
  // 2, which still holds the other 22.
  queue(h, t(s) + Home + Enter);
  EXPECT_EQ(h.questions.askText("> ", false), s);
  EXPECT_EQ(h.screen.cursorRow(), 2);
  EXPECT_EQ(h.screen.cursorColumn(), 1);
  h.console.printText("Z", LineEnd::stay);
  // The Z covers only the letter at index 78; the rest of the row shows that Enter erased nothing.
  EXPECT_EQ(h.row(2), "Z" + s.substr(79));
}

TEST(LineEditor, CtrlCWritesTheBreakAfterTheTypedText) {
  ConsoleHarness h;
  queue(h, t("abc") + Home + ctrl('C'));
  // The break ends with a prompt for any key. The closed queue lets that prompt finish, since no
  // key is left for it.
  h.keys.close();
  EXPECT_EQ(h.exitStatusOf([&] { h.questions.askText("> ", false); }), breakExitStatus);
  // Home had put the cursor on the a, yet the break is written after the c and covers no typed
  // text.
  EXPECT_EQ(h.row(1), "> abc*Break*");
  EXPECT_EQ(h.row(2), "Hit any key to return to system");

  ConsoleHarness atColumn80;
  // The text ends in column 80, so the break message must start on row 2, although Left had moved
  // the cursor back into row 1.
  queue(atColumn80, t("ab") + Left + ctrl('C'));
  atColumn80.keys.close();
  atColumn80.exitStatusOf([&] { atColumn80.questions.askText(std::string(78, 'p'), false); });
  EXPECT_EQ(atColumn80.row(1), std::string(78, 'p') + "ab");
  EXPECT_EQ(atColumn80.row(2), "*Break*");
}

TEST(LineEditor, KeysTypedAheadAreTakenInOrderByTheNextLine) {
  ConsoleHarness h;
  // The first question stops at its Enter and must leave the remaining keys in the queue for the
  // second.
  queue(h, t("12") + Enter + t("si") + Enter);
  EXPECT_EQ(h.questions.askNumber("", false), 12);
  EXPECT_EQ(h.questions.askText("", false), "si");
}

TEST(LineEditor, EndOfTheKeyboardIsInputPastEndOfFile) {
  ConsoleHarness h;
  // There is no Enter: 12 would be a valid number, but an unfinished line is not taken as an
  // answer.
  queue(h, t("12"));
  h.keys.close();
  EXPECT_EQ(h.exitStatusOf([&] { h.questions.askNumber("> ", false); }), error::inputPastEndOfFile);
  EXPECT_EQ(h.row(1), "> 12");
  EXPECT_EQ(h.row(2), failureReport(error::inputPastEndOfFile, harness::questionPlace));
  EXPECT_EQ(h.row(3), "");
  EXPECT_EQ(h.row(4), "Hit any key to return to system");
}

TEST(LineEditor, TheCursorShowsTheModeOnlyWhileAKeyIsAwaited) {
  ConsoleHarness h;
  // Six keys give six waits: the first five belong to the first line, the last to the second. Ins
  // changes the shape without moving the cursor, and the second line starts with the underline
  // again, so insert mode does not carry over.
  KeyFeeder feeder(h, t("a") + Ins + t("b") + Left + Enter + Enter);
  h.questions.askText("> ", false);
  EXPECT_EQ(h.screen.cursorShape(), CursorShape::hidden);
  h.questions.askText("> ", false);
  using W = KeyFeeder::Wait;
  constexpr auto u = CursorShape::underline;
  constexpr auto half = CursorShape::lowerHalfBlock;
  EXPECT_EQ(
      feeder.waits,
      (std::vector<W>{{u, 1, 3}, {u, 1, 4}, {half, 1, 4}, {half, 1, 5}, {half, 1, 4}, {u, 2, 3}}));
  EXPECT_EQ(h.screen.cursorShape(), CursorShape::hidden);
}

TEST(LineEditor, TheCursorWaitsAtThePendingPositionAfterAFullRow) {
  ConsoleHarness h;
  KeyFeeder feeder(h, t("ab") + Enter);
  h.questions.askText(std::string(78, 'p'), false);
  ASSERT_EQ(feeder.waits.size(), 3u);
  // The third wait comes after both letters. The cursor stays on row 1 past its last column
  // instead of moving to row 2 before there is something to write.
  EXPECT_EQ(feeder.waits[2].row, 1);
  EXPECT_EQ(feeder.waits[2].column, 81);
}

TEST(LineEditor, TheBreakKeyWhileALineWaitsEndsAfterTheTypedText) {
  ConsoleHarness h;
  KeyFeeder feeder(h, t("abc") + Home);
  feeder.onWait = [&](std::size_t n) {
    // Wait 1 is the empty line, waits 2 to 4 follow a, b and c, and wait 5 follows Home, so the
    // cursor is back at the start when the break comes.
    if (n != 5) return false;
    // The break key reaches the program as a request and not through the queue. The wake after it
    // makes the waiting editor look at the requests although no key has arrived.
    handleKeyEvent(h.requests.keyboard, extendedKey(scan::scrollLock, {.ctrl = true}));
    h.keys.wake();
    return true;
  };
  EXPECT_EQ(h.exitStatusOf([&] { h.questions.askText("> ", false); }), breakExitStatus);
  EXPECT_EQ(h.row(1), "> abc*Break*");
  EXPECT_EQ(h.row(2), "Hit any key to return to system");
}

TEST(LineEditor, ThePauseKeyHoldsAWaitingLineAndTheResumeKeyIsNotTyped) {
  ConsoleHarness h;
  KeyFeeder feeder(h, t("1") + t("2") + Enter);
  // Without this flag the test could pass even if the pause had never taken hold.
  bool held = false;
  feeder.onWait = [&](std::size_t n) {
    // The second wait comes after the 1 was typed. Returning true holds the 2 back, to be fed once
    // the line waits again.
    if (n != 2) return false;
    handleKeyEvent(h.requests.keyboard, extendedKey(scan::numLock, {.ctrl = true}));
    h.keys.wake();
    return true;
  };
  feeder.onShow = [&](const Screen& screen) {
    if (!h.requests.keyboard.paused) return;
    held = true;
    EXPECT_EQ(screen.cursorShape(), CursorShape::hidden);
    // The q is queued only if handleKeyEvent says it is an ordinary key. If the resume key were
    // passed on like that, it would end up in the number and the answer would not be 12.
    if (handleKeyEvent(h.requests.keyboard, characterKey('q'))) h.keys.push(characterKey('q'));
    h.keys.wake();
  };
  EXPECT_EQ(h.questions.askNumber("", false), 12);
  EXPECT_TRUE(held);
}

// Seeded random keys, one handed over at each wait. At every wait the screen
// must show the line as the editor holds it (mirrored by feeding the same keys
// to an edit state started where the line began), the cursor must stand at
// the edit position inside the window, and row 25 must be untouched.
struct RandomKeys {
  // The same seed gives the same keys in each run, so a failure can be repeated.
  explicit RandomKeys(std::uint32_t seed) : random(seed) {}

  KeyEvent next(bool longLines) {
    const auto roll = random() % 1000;
    // Enter comes 30 times in 1000 keys, or only 2 times when a long line is wanted, so that some
    // lines can grow to the limit.
    if (roll < (longLines ? 2u : 30u)) return characterKey(13);
    if (roll < 620) return characterKey(static_cast<std::uint8_t>(32 + random() % 95));
    if (roll < 680) return characterKey(static_cast<std::uint8_t>(128 + random() % 128));
    if (roll < 830) {
      auto c = static_cast<std::uint8_t>(random() % 32);
      // Ctrl+C would end the run; erasing the whole line would keep long
      // lines short.
      if (c == 3 || c == 13 || (longLines && (c == 21 || c == 27))) c = 'w';
      return characterKey(c);
    }
    // Braces evaluate from left to right, so the three draws reach the same modifiers with every
    // compiler; in the arguments of a call their order would be open.
    const KeyModifiers modifiers{(random() & 1) != 0, (random() & 2) != 0, (random() & 4) != 0};
    return extendedKey(static_cast<std::uint8_t>(random() % 256), modifiers);
  }

  // The test draws from this generator as well, so the choice of long lines follows from the seed
  // too.
  std::mt19937 random;
};

TEST(LineEditorRandomKeys, TheScreenFollowsTheLineAndNothingLeavesTheWindow) {
  ConsoleHarness h;
  const std::string status = "riga di stato";
  h.screen.putRun(25, 1, status);
  RandomKeys keys(20261222);
  int keysLeft = 30000;
  int failures = 0;
  int fullLines = 0;
  // The key handed over at the last wait. The editor has dealt with it only by the next wait, so
  // the mirror takes it then and not when it is pushed.
  std::optional<KeyEvent> fed;
  bool inLine = false;
  bool longLines = false;
  LineEdit mirror;
  std::uint64_t scrollsAtStart = 0;
  // The greatest length of the current line. Cells up to it are checked, so those that a shorter
  // line gave up must be blank.
  std::size_t longest = 0;

  // Counts every failure but reports only the first five, since one slip would repeat at almost
  // every later wait.
  auto fail = [&](const std::string& what) {
    if (++failures <= 5) ADD_FAILURE() << what << " after " << 30000 - keysLeft << " keys";
  };
  h.device.onPresent = [&](const Screen& screen, PresentReason reason) {
    if (reason != PresentReason::now || screen.cursorShape() == CursorShape::hidden) {
      if (keysLeft == 0) h.keys.close();
      return;
    }
    if (fed) {
      // Must come before any comparison. When the key ended the line, the screen already shows the
      // start of the next one, so the mirror has to start afresh below.
      if (applyKey(mirror, editKeyOf(*fed), fed->code).outcome == EditOutcome::ended) {
        inLine = false;
      }
      fed.reset();
    }
    if (!inLine) {
      mirror = LineEdit{};
      // Taken from the screen at the first wait of the line, so the test needs no rule for where a
      // new line begins.
      mirror.startRow = screen.cursorRow();
      mirror.startColumn = screen.cursorColumn();
      scrollsAtStart = screen.scrollCount();
      longest = 0;
      inLine = true;
      longLines = keys.random() % 3 == 0;
    }
    LineEdit shown = mirror;
    // Each scroll moves the line up one row: started on row 24 and scrolled twice, it begins on
    // row 22. The change is made on a copy, or the same scrolls would be taken off again at the
    // next wait.
    shown.startRow -= static_cast<int>(screen.scrollCount() - scrollsAtStart);
    longest = std::max(longest, shown.buffer.size());
    if (shown.buffer.size() == LineEdit::maxLength) ++fullLines;
    if (shown.buffer.size() > LineEdit::maxLength) fail("line longer than 255");
    for (std::size_t i = 0; i < longest; ++i) {
      const ScreenPlace at = cellOf(shown, i, Screen::columns);
      const char expected = i < shown.buffer.size() ? shown.buffer[i] : ' ';
      // Checked before the cell is read, so the test itself never asks for a place outside the
      // window.
      if (at.row < 1 || at.row > Screen::windowRows) {
        fail("line outside the window");
        break;
      }
      if (screen.cell(at.row, at.column).character != static_cast<std::uint8_t>(expected)) {
        fail("cell " + std::to_string(i) + " of the line differs");
        break;
      }
    }
    // Not the cell of a character: after a full row the cursor may stand in the pending column,
    // which the limits below allow for.
    const ScreenPlace cursor = cursorPlaceOf(shown, shown.cursor, Screen::columns);
    if (screen.cursorRow() != cursor.row || screen.cursorColumn() != cursor.column) {
      fail("cursor not at the edit position");
    }
    if (screen.cursorRow() < 1 || screen.cursorRow() > Screen::windowRows ||
        screen.cursorColumn() < 1 || screen.cursorColumn() > Screen::pendingColumn) {
      fail("cursor outside the window");
    }
    if (screen.text(25).substr(0, status.size()) != status) fail("row 25 changed");
    const CursorShape shape =
        shown.insertMode ? CursorShape::lowerHalfBlock : CursorShape::underline;
    if (screen.cursorShape() != shape) fail("cursor shape does not show the mode");

    // The last key has been taken and checked by now. Closing the queue ends the unfinished line
    // and with it the loop below.
    if (keysLeft == 0) {
      h.keys.close();
      return;
    }
    fed = keys.next(longLines);
    h.keys.push(*fed);
    --keysLeft;
  };

  int answers = 0;
  for (;;) {
    std::string answer;
    const int exit = h.exitStatusOf([&] { answer = h.questions.askText("", false); });
    // -1 means that a line was answered. The only other end allowed is the closed keyboard, so a
    // break or another error fails the test.
    if (exit != -1) {
      EXPECT_EQ(exit, error::inputPastEndOfFile);
      break;
    }
    EXPECT_LE(answer.size(), LineEdit::maxLength);
    ++answers;
  }
  // This and the next check guard the test itself: random keys that rarely ended a line or never
  // filled one would prove little.
  EXPECT_GT(answers, 100);
  EXPECT_GT(fullLines, 0) << "no line reached the limit: the stream is too weak";
}

TEST(LineEditorRandomKeys, RandomInputBytesNeverBreakTheLimitsOrTheWindow) {
  for (const bool outputConsole : {true, false}) {
    ConsoleHarness h(outputConsole, false);
    const std::string status = "riga di stato";
    h.screen.putRun(25, 1, status);
    std::mt19937 random(outputConsole ? 7 : 8);
    for (int i = 0; i < 40000; ++i) {
      // About 60 in 100 bytes are printable, one each is a carriage return and a line feed, and
      // the rest may be anything, so lines grow but also end.
      const auto roll = random() % 100;
      char byte = static_cast<char>(random() % 256);
      if (roll < 60) byte = static_cast<char>(32 + random() % 95);
      if (roll == 60) byte = '\r';
      if (roll == 61) byte = '\n';
      // 3 is Ctrl+C and would end the run before the input is used up.
      if (byte == 3) byte = 'x';
      h.device.input.push_back(byte);
    }
    int failures = 0;
    h.device.onPresent = [&](const Screen& screen, PresentReason) {
      const bool inside = screen.cursorRow() >= 1 && screen.cursorRow() <= Screen::windowRows &&
                          screen.cursorColumn() >= 1 &&
                          screen.cursorColumn() <= Screen::pendingColumn;
      const bool row25 = screen.text(25).substr(0, status.size()) == status;
      // A showing is counted only when something is wrong, and the first five are reported with
      // the input position reached.
      if ((!inside || !row25) && ++failures <= 5)
        ADD_FAILURE() << "at byte " << h.device.inputPosition;
    };
    for (;;) {
      std::string answer;
      const int exit = h.exitStatusOf([&] { answer = h.questions.askText("", false); });
      if (exit != -1) {
        EXPECT_EQ(exit, error::inputPastEndOfFile);
        break;
      }
      EXPECT_LE(answer.size(), LineEdit::maxLength);
    }
    // On a redirected output no line, typed or not, is longer than the editor allows.
    std::size_t start = 0;
    // Measures the text between two line ends without the ends themselves. An empty output has
    // none, and the loop does not run.
    for (std::size_t end; (end = h.device.output.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      EXPECT_LE(end - start, LineEdit::maxLength);
    }
    // Every byte was taken, so the run ended with its input and not early.
    EXPECT_EQ(h.device.inputPosition, h.device.input.size());
  }
}

}  // namespace
}  // namespace fattoriale
