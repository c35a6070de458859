/*
 * Feeds typed or redirected input to Questions and checks the answers, the screen rows, the
 * redirected output bytes and the status a run ends with. Input has to be queued before a question
 * is asked, because the question reads it on the test's own thread and asks again until a field is
 * accepted. Most tests get a wired console from ConsoleHarness, whose two flags say whether output
 * and input are the console. The signal tests wire the same parts by hand around SignalledDevice,
 * which can interrupt a read at a chosen byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/console_harness.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

constexpr std::string_view redo = "Redo from start";

// A screen row as ConsoleHarness::row gives it: trailing blanks removed.
std::string shown(std::string text) {
  // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

struct NumberCase {
  const char* typed;
  double value;         // when accepted
  const char* refusal;  // "" when accepted; else the text before "Redo from start"
};

// A refused answer is followed by "7", which is accepted.
TEST(AskNumber, TakesOneNumericFieldOrAsksAgain) {
  // An empty or blank field counts as 0, and blanks between digits are dropped, so "1 2" is 12.
  // The same 40000 passes with & and is refused with %. Only the last two refusals have a message
  // of their own before the request to redo.
  const NumberCase cases[] = {
      {"", 0, ""},
      {"    ", 0, ""},
      {"12", 12, ""},
      {"  12  ", 12, ""},
      {"-3", -3, ""},
      {"1 2", 12, ""},
      {".5", 0.5, ""},
      {"1e3", 1000, ""},
      {"13500.5", 13500.5, ""},
      {"&HFF", 255, ""},
      {"40000&", 40000, ""},
      {"12%  ", 12, ""},
      {"12abc", 0, redo.data()},
      {"1,2", 0, redo.data()},
      {"1..5", 0, redo.data()},
      {"abc", 0, redo.data()},
      {"12 x", 0, redo.data()},
      {"1e400", 0, "Overflow"},
      {"40000%", 0, "Type mismatch"},
  };
  for (const NumberCase& c : cases) {
    ConsoleHarness h;
    h.type(std::string(c.typed) + "\r");
    // The refused question is asked again within the same call, so its second answer must already
    // be waiting.
    if (*c.refusal != '\0') h.type("7\r");
    const double value = h.questions.askNumber(" N ", true);
    EXPECT_EQ(h.row(1), shown(std::string(" N ? ") + c.typed)) << c.typed;
    if (*c.refusal == '\0') {
      EXPECT_EQ(value, c.value) << c.typed;
      // Enter moves down exactly one row, with no blank row after an accepted answer.
      EXPECT_EQ(h.screen.cursorRow(), 2) << c.typed;
      continue;
    }
    EXPECT_EQ(value, 7) << c.typed;
    std::vector<std::string> rows{""};
    // The comparison with a string_view is by content, not by pointer. For "1e400" the rows from 2
    // on are blank, "Overflow", "Redo from start", " N ? 7", blank; for "abc" the "Overflow" row
    // is absent.
    if (c.refusal != redo) rows.emplace_back(c.refusal);
    rows.emplace_back(redo);
    rows.emplace_back(" N ? 7");
    rows.emplace_back("");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(h.row(static_cast<int>(r) + 2), rows[r]) << c.typed << ", row " << r + 2;
    }
  }
}

TEST(AskNumber, AsksAgainWithoutLimit) {
  ConsoleHarness h;
  for (int i = 0; i < 30; ++i) h.type("x\r");
  h.type("5\r");
  EXPECT_EQ(h.questions.askNumber("", false), 5);
  // Each refusal takes three rows; the window has scrolled, row 25 untouched.
  EXPECT_EQ(h.row(20), "x");
  EXPECT_EQ(h.row(21), "");
  EXPECT_EQ(h.row(22), "Redo from start");
  // Thirty refusals fill 90 rows, so the 5 stands on the 91st and Enter moves to the 92nd. That
  // one is row 24 of the window, which puts the 91st on row 23.
  EXPECT_EQ(h.row(23), "5");
  EXPECT_EQ(h.row(24), "");
  EXPECT_EQ(h.row(25), "");
}

struct TextCase {
  const char* typed;
  // An empty string is a valid answer here, so a refusal needs nullptr to be told apart from it.
  const char* field;  // nullptr: "Redo from start"
};

TEST(AskText, TakesOneTextFieldOrAsksAgain) {
  // Outside quotes the blanks around the field are dropped and a comma refuses the line. A quote
  // that opens the field keeps blanks and commas up to the closing quote or the end of the line,
  // and only blanks may follow the closing one. A quote further in, as in a"b, is an ordinary
  // character.
  const TextCase cases[] = {
      {"si", "si"},
      {"  si  ", "si"},
      {"SI", "SI"},
      {"", ""},
      {"   ", ""},
      {"\"  a, b  \"", "  a, b  "},
      {"  \"si\"  ", "si"},
      {"\"open to the end, ", "open to the end, "},
      {"\"\"", ""},
      {"a\"b", "a\"b"},
      {"222", "222"},
      {"si,no", nullptr},
      {"si ,", nullptr},
      {",", nullptr},
      {"\"si\" no", nullptr},
      {"\"si\",", nullptr},
  };
  for (const TextCase& c : cases) {
    ConsoleHarness h;
    h.type(std::string(c.typed) + "\r");
    if (c.field == nullptr) h.type("ok\r");
    // The true flag adds "? " to the prompt, so a single blank is shown as " ? ".
    const std::string answer = h.questions.askText(" ", true);
    EXPECT_EQ(h.row(1), shown(std::string(" ? ") + c.typed)) << c.typed;
    if (c.field != nullptr) {
      EXPECT_EQ(answer, c.field) << c.typed;
      continue;
    }
    EXPECT_EQ(answer, "ok") << c.typed;
    EXPECT_EQ(h.row(2), "") << c.typed;
    EXPECT_EQ(h.row(3), redo) << c.typed;
    EXPECT_EQ(h.row(4), " ? ok") << c.typed;
  }
}

TEST(AskText, KeepsCodePage437Letters) {
  ConsoleHarness h;
  // In code page 437 these bytes are a with a grave and e with an acute accent. Both lie above 127
  // and must come back unchanged.
  h.type("citt\x85 \x82\r");
  EXPECT_EQ(h.questions.askText("", false), "citt\x85 \x82");
}

TEST(Prompt, IsWrittenWithNoFitCheckAndBrokenAtColumn80) {
  ConsoleHarness h;
  h.console.printText(std::string(74, 'x'), LineEnd::stay);
  h.type("42\r");
  EXPECT_EQ(h.questions.askNumber("0123456789", false), 42);
  // After 74 columns only six characters of the prompt fit; the other four open row 2 and the
  // answer follows them directly.
  EXPECT_EQ(h.row(1), std::string(74, 'x') + "012345");
  EXPECT_EQ(h.row(2), "678942");
}

TEST(Prompt, ThatFillsTheRowPutsTheAnswerOnTheNextRow) {
  ConsoleHarness h;
  h.type("ab\r");
  EXPECT_EQ(h.questions.askText(std::string(78, 'p'), true), "ab");
  // 78 characters and "? " make exactly 80. The untrimmed text is compared because row() would
  // drop the final blank.
  EXPECT_EQ(h.screen.text(1), std::string(78, 'p') + "? ");
  EXPECT_EQ(h.row(2), "ab");
  EXPECT_EQ(h.screen.cursorRow(), 3);
}

TEST(RedirectedQuestions, WriteThePromptTheTypedLineAndTheMessages) {
  struct Case {
    const char* typed;
    std::string bytes;
  };
  const Case cases[] = {
      {"12\r", " N ? 12\r\n"},
      {"\r", " N ? \r\n"},
      {"abc\r5\r", " N ? abc\r\n\r\nRedo from start\r\n N ? 5\r\n"},
      {"1e400\r5\r", " N ? 1e400\r\n\r\nOverflow\r\nRedo from start\r\n N ? 5\r\n"},
      {"40000%\r5\r", " N ? 40000%\r\n\r\nType mismatch\r\nRedo from start\r\n N ? 5\r\n"},
  };
  for (const Case& c : cases) {
    // Output is redirected while the keys still come from the console. The typed line must
    // therefore be copied into the output, where a refusal adds an empty line before its messages.
    ConsoleHarness h(false, true);
    h.type(c.typed);
    h.questions.askNumber(" N ", true);
    EXPECT_EQ(h.device.output, c.bytes) << c.typed;
  }
}

TEST(RedirectedQuestions, TheScreenShowsOnlyTheTypedLinesOneToARow) {
  ConsoleHarness h(false, true);
  h.type("abc\r5\r");
  h.console.printText("heading", LineEnd::end);
  EXPECT_EQ(h.questions.askNumber(" N ", true), 5);
  // Neither the heading nor the prompts take up a row, since they went to the redirected output.
  EXPECT_EQ(h.row(1), "abc");
  EXPECT_EQ(h.row(2), "5");
  EXPECT_EQ(h.row(3), "");
}

TEST(RedirectedQuestions, ALongPromptAndAnswerStayOnOneLine) {
  ConsoleHarness h(false, true);
  const std::string prompt(90, 'p');
  const std::string typed(100, 'a');
  h.type(typed + "\r");
  h.console.printText("xy", LineEnd::stay);
  EXPECT_EQ(h.questions.askText(prompt, false), typed);
  // The 2 + 90 + 100 characters run on without a break: the 80-column limit does not apply to
  // redirected output.
  EXPECT_EQ(h.device.output, "xy" + prompt + typed + "\r\n");
}

// Each line of the input gives one answer; what the reads leave is shown by
// the answer that comes next.
TEST(RedirectedInput, LinesEndWithCrLfCrOrLf) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<double> answers;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x1b4" would
  // be read as one escape. In the last case the 127 stays in the line and gets it refused, so the
  // answer 1 comes from the second line.
  const Case cases[] = {
      {"CR LF", "7\r\n8\r\n", {7, 8}},
      {"LF alone", "7\n8\n", {7, 8}},
      {"CR alone", "7\r8\r", {7, 8}},
      {"CR LF then an empty LF line", "7\r\n\n8\n", {7, 0, 8}},
      {"LF then CR are two line ends", "7\n\r8\r", {7, 0, 8}},
      {"CR LF CR LF is two lines", "\r\n\r\n9\n", {0, 0, 9}},
      {"8 deletes", "12\b3\n", {13}},
      {"27 erases the line",
       "99\x1b"
       "4\n",
       {4}},
      {"9 stores blanks", "\t5\n", {5}},
      {"11 goes home, 127 is a character",
       "2\x0b"
       "1\x7f\n1\n",
       {1}},
  };
  for (const Case& c : cases) {
    ConsoleHarness h(true, false);
    h.device.input = c.input;
    for (double answer : c.answers) EXPECT_EQ(h.questions.askNumber("", false), answer) << c.name;
    // One more question must find the input used up. If CR LF counted as two line ends, an extra
    // answer of 0 would turn up here instead.
    EXPECT_EQ(h.exitStatusOf([&] { h.questions.askNumber("", false); }), error::inputPastEndOfFile)
        << c.name;
  }
}

TEST(RedirectedInput, EndOfInputInsideALineIsInputPastEndOfFile) {
  ConsoleHarness h(false, false);
  h.device.input = "5\r\n12";
  EXPECT_EQ(h.questions.askNumber("N? ", false), 5);
  EXPECT_EQ(h.exitStatusOf([&] { h.questions.askNumber("N? ", false); }),
            error::inputPastEndOfFile);
  // The unfinished "12" is neither taken as an answer nor copied to the output. The open prompt
  // line is ended first, so that the report starts on a line of its own.
  EXPECT_EQ(h.device.output,
            "N? 5\r\nN? \r\n" + failureReport(62, harness::questionPlace) + "\r\n");
}

TEST(RedirectedInput, Byte3BreaksAfterTheTypedText) {
  ConsoleHarness h(true, false);
  h.device.input = "12\x0b\x03";
  EXPECT_EQ(h.exitStatusOf([&] { h.questions.askText("> ", false); }), breakExitStatus);
  // Byte 11 has moved the cursor back to the start of the field, yet the break text goes after the
  // 12 and not over it.
  EXPECT_EQ(h.row(1), "> 12*Break*");
  EXPECT_EQ(h.row(2), "");  // no key prompt: the input is not the console

  ConsoleHarness redirected(false, false);
  redirected.device.input = "12\x03";
  EXPECT_EQ(redirected.exitStatusOf([&] { redirected.questions.askText("> ", false); }),
            breakExitStatus);
  // With redirected output the typed text is missing, because the line was never completed.
  EXPECT_EQ(redirected.device.output, "> *Break*");
}

// A device whose input read is cut short by a signal once, at a chosen byte.
struct SignalledDevice final : ConsoleDevice, RunEnvironment {
  std::string input;
  std::size_t position = 0;
  // Index of the input byte before which the read is interrupted; the input's size places the
  // signal after the last byte.
  std::size_t signalAt = 0;
  bool signalled = false;
  std::function<void()> onSignal;

  bool outputIsConsole() const override { return true; }
  bool inputIsConsole() const override { return false; }
  void writeOutput(std::string_view) override {}
  InputByte readInputByte() override {
    // Tested before the end of input, so a signal placed after the last byte still arrives. The
    // position does not move, so the next read returns the byte that was due.
    if (position == signalAt && !signalled) {
      signalled = true;
      // Runs before the read returns, so the request is already set when the caller sees the
      // interrupted read.
      if (onSignal) onSignal();
      return {InputByte::State::signalled};
    }
    if (position == input.size()) return {InputByte::State::ended};
    return {InputByte::State::byte, static_cast<std::uint8_t>(input[position++])};
  }
  void present(const Screen&, ScrolledRows, PresentReason) override {}
  void handBackConsole() override {}
  bool screenLost() const override { return false; }
  void reportLostOutput() override {}
  void reportEndOfInput() override {}
};

// Members are built in the order they are declared, and each initialiser uses members above it, so
// the order must be kept.
struct SignalledRun {
  Screen screen;
  KeyQueue keys;
  RunRequests requests;
  SignalledDevice device;
  Console console{screen, keys, device};
  RunSupervisor supervisor{console, keys, requests, device};
  harness::SupervisedQuestions run{supervisor};
  Questions questions{console, run};
};

TEST(RedirectedInput, AReadCutShortByASignalIsReadAgain) {
  SignalledRun run;
  run.device.input = "5\r";
  // The signal falls between the 5 and the CR and sets no request, so the line must carry on with
  // the 5 intact.
  run.device.signalAt = 1;
  EXPECT_EQ(run.questions.askNumber("", false), 5);
  EXPECT_TRUE(run.device.signalled);
}

TEST(RedirectedInput, ABreakSignalledDuringALineIsWrittenAfterTheTypedText) {
  SignalledRun run;
  run.device.input = "12\x0b";
  // All three bytes have been read by then, so the cursor is already back at the start of the
  // field.
  run.device.signalAt = 3;
  run.device.onSignal = [&] { run.requests.keyboard.breakRequest = true; };
  try {
    run.questions.askText("> ", false);
    // Reached only if the question returns instead of throwing RunEnded.
    ADD_FAILURE() << "the break did not end the run";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exitStatus, breakExitStatus);
  }
  EXPECT_EQ(run.screen.text(1).substr(0, 11), "> 12*Break*");
}

TEST(RedirectedInput, ATerminationSignalEndsTheRunAtOnce) {
  SignalledRun run;
  run.device.input = "12";
  run.device.signalAt = 1;
  run.device.onSignal = [&] { run.requests.terminateSignal = 15; };
  try {
    run.questions.askText("", false);
    ADD_FAILURE() << "the signal did not end the run";
  } catch (const RunEnded& ended) {
    // A run ended by a signal exits with 128 plus the signal's number, here 143.
    EXPECT_EQ(ended.exitStatus, 128 + 15);
  }
}

}  // namespace
}  // namespace fattoriale
