/*
 * Checks how an argument list becomes a choice, and what carrying that choice out writes and
 * returns. Most tests go through parse, which builds an argv for parseCommandLine, and then
 * carryOut, which gives carryOutCommandLine recording roads and returns what they saw as an
 * Outcome. No road there touches the process's own streams, so texts can be compared byte for byte
 * and the status tells which road ran. The last two tests use writeCommandLineText on real
 * descriptors instead, to see where the bytes land and what a failed write returns.
 */
#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/stream_messages.h"

namespace fattoriale {
namespace {

// Takes the list by value because the program name and the terminator are added to it. The array
// of pointers is gone once this returns, so a test may use only what the choice holds itself.
CommandLineChoice parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "fattoriale");
  arguments.push_back(nullptr);  // argv ends with a null pointer, as main receives it
  // The terminator is in the array but not in the count: parse({"5", "7"}) passes four pointers
  // and a count of 3.
  return parseCommandLine(static_cast<int>(arguments.size()) - 1, arguments.data());
}

// The road a choice took, and what it wrote of its own.
struct Outcome {
  // Starts at a value that none of the tests expects from carryOut; they look for 0, 2, 40 or 41.
  int status = -1;
  // Stays empty if no road was taken.
  std::string road;
  std::vector<int> numbers;
  // Only the text road fills out and err, so both stay empty when the dialogue or the factorials
  // ran.
  std::string out;
  std::string err;
};

// The default set gives UTF-8 texts, which is what the tests that pass no set compare with.
Outcome carryOut(const CommandLineChoice& choice, const Charset& set = Charset()) {
  Outcome outcome;
  // The roads hold a reference to the local outcome, so they may be called only before carryOut
  // returns.
  const CommandLineRoads roads{
      [&] {
        outcome.road = "dialogue";
        // 40 here and 41 below differ from each other and from the statuses of the texts, so a
        // test can see that a road's own status comes back unchanged.
        return 40;
      },
      [&](const std::vector<int>& numbers) {
        outcome.road = "factorials";
        outcome.numbers = numbers;
        return 41;
      },
      [&](const CommandLineText& text) {
        outcome.road = "text";
        outcome.out = text.out;
        outcome.err = text.err;
        return text.status;
      },
      [&] { return set; },
  };
  outcome.status = carryOutCommandLine(choice, roads);
  return outcome;
}

// A final line end adds no empty line: "a\nb\n" gives two lines. An empty text gives none, and
// then lines.at(0) throws, which fails the test instead of reading past the end.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Columns a UTF-8 line takes on a terminal: one per code point here.
std::size_t columnsOf(const std::string& line) {
  std::size_t columns = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted. "pi\xc3\xb9" has four
  // bytes but takes three columns: C3 counts, B9 does not.
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(CommandLine, ReadsOptionsAsGetoptLongDoesAndEveryOperandAsAnN) {
  using A = CommandLineAction;
  struct Case {
    std::vector<const char*> arguments;
    CommandLineAction action;
    // Filled only in the rows that print factorials; the other actions must come with no numbers,
    // even when some operands were good.
    std::vector<int> numbers;
    std::vector<std::string> badArguments;
  };
  const std::vector<Case> cases = {
      {{}, A::run, {}, {}},
      {{"--"}, A::run, {}, {}},
      {{"--help"}, A::showHelp, {}, {}},
      {{"-h"}, A::showHelp, {}, {}},
      {{"--version"}, A::showVersion, {}, {}},
      {{"-V"}, A::showVersion, {}, {}},
      // Abbreviations and joined short options; the first option decides.
      {{"--h"}, A::showHelp, {}, {}},
      {{"--vers"}, A::showVersion, {}, {}},
      {{"-hV"}, A::showHelp, {}, {}},
      {{"-Vh"}, A::showVersion, {}, {}},
      {{"-hx"}, A::showHelp, {}, {}},
      {{"--version", "--help"}, A::showVersion, {}, {}},
      // Options come first whatever the operands and wherever they stand.
      {{"--help", "extra"}, A::showHelp, {}, {}},
      {{"20000", "-V"}, A::showVersion, {}, {}},
      {{"-5", "-h"}, A::showHelp, {}, {}},
      {{"-v"}, A::reportUsageError, {}, {"-v"}},
      {{"-H"}, A::reportUsageError, {}, {"-H"}},
      {{"-xh"}, A::reportUsageError, {}, {"-x"}},
      {{"--HELP"}, A::reportUsageError, {}, {"--HELP"}},
      {{"--help=yes"}, A::reportUsageError, {}, {"--help=yes"}},
      {{"--verbose", "--help"}, A::reportUsageError, {}, {"--verbose"}},
      {{"7", "--x"}, A::reportUsageError, {}, {"--x"}},
      // Operands: digits only, 0 to 13500, leading zeros allowed.
      {{"5"}, A::printFactorials, {5}, {}},
      {{"0", "18", "19", "13500", "007", "00000000000000000000013500"},
       A::printFactorials,
       {0, 18, 19, 13500, 7, 13500},
       {}},
      {{"--", "7"}, A::printFactorials, {7}, {}},
      {{"7", "--", "8"}, A::printFactorials, {7, 8}, {}},
      {{"13501"}, A::reportBadNumbers, {}, {"13501"}},
      {{"99999999999999999999"}, A::reportBadNumbers, {}, {"99999999999999999999"}},
      {{""}, A::reportBadNumbers, {}, {""}},
      {{"+7", " 7", "7 ", "7.0", "1e3", "0x10", "abc", "\xd9\xa3"},
       A::reportBadNumbers,
       {},
       {"+7", " 7", "7 ", "7.0", "1e3", "0x10", "abc", "\xd9\xa3"}},
      // A minus and a digit or a point: a negative number, not options.
      {{"-5"}, A::reportBadNumbers, {}, {"-5"}},
      {{"-0", "-.5", "-1h"}, A::reportBadNumbers, {}, {"-0", "-.5", "-1h"}},
      {{"-"}, A::reportBadNumbers, {}, {"-"}},
      {{"--", "-5", "--help"}, A::reportBadNumbers, {}, {"-5", "--help"}},
      // Every bad one is named, in order; the good ones are not printed.
      {{"5", "x", "6", "-1"}, A::reportBadNumbers, {}, {"x", "-1"}},
  };
  for (const Case& c : cases) {
    const CommandLineChoice choice = parse(c.arguments);
    // Tells an empty list apart from one empty argument, which shows as "[]". The brackets also
    // make the blank in " 7" or "7 " visible in a failure.
    std::string shown = "(none)";
    if (!c.arguments.empty()) {
      shown.clear();
      for (const char* argument : c.arguments) shown += std::string("[") + argument + "]";
    }
    EXPECT_EQ(choice.action, c.action) << shown;
    EXPECT_EQ(choice.numbers, c.action == A::printFactorials ? c.numbers : std::vector<int>{})
        << shown;
    // Compared for every action, so a valid command line must also leave this list empty.
    EXPECT_EQ(choice.badArguments, c.badArguments) << shown;
  }
}

// GNU getopt_long may move operands behind the options in the array it is given. Here -V stands
// after an operand, so such a move would show in the caller's array.
TEST(CommandLine, TheCallersArgumentsStayInTheirOrder) {
  const char* arguments[] = {"fattoriale", "7", "-V", "-5", nullptr};
  // The vectors compare the pointers themselves and not the characters they point to; the final
  // null is compared too.
  const std::vector<const char*> before(std::begin(arguments), std::end(arguments));
  (void)parseCommandLine(4, arguments);
  EXPECT_EQ(std::vector<const char*>(std::begin(arguments), std::end(arguments)), before);
}

TEST(CommandLine, NoArgumentsAtAllRunsTheDialogueAndNumbersTheirFactorialsWithNoTextOfItsOwn) {
  // With a count of 0 there is not even a program name, so the parser must not take the first
  // pointer for a string.
  const char* const empty[] = {nullptr};
  EXPECT_EQ(parseCommandLine(0, empty).action, CommandLineAction::run);

  // Each road's own status; the command line writes nothing of its own.
  const Outcome dialogue = carryOut(parse({}));
  EXPECT_EQ(dialogue.road, "dialogue");
  EXPECT_EQ(dialogue.status, 40);
  const Outcome factorials = carryOut(parse({"5", "7"}));
  EXPECT_EQ(factorials.road, "factorials");
  EXPECT_EQ(factorials.numbers, (std::vector<int>{5, 7}));
  EXPECT_EQ(factorials.status, 41);
  for (const Outcome& outcome : {dialogue, factorials}) {
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CommandLine, HelpIsAShortUsageTextOnStandardOutput) {
  const Outcome outcome = carryOut(parse({"--help"}));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // A fatal check, because back() on an empty string is undefined.
  ASSERT_FALSE(outcome.out.empty());
  EXPECT_EQ(outcome.out.back(), '\n');
  const auto lines = linesOf(outcome.out);
  EXPECT_EQ(lines.at(0), "Uso: fattoriale [N ...]");
  EXPECT_EQ(lines.at(1), "     fattoriale -h | --help | -V | --version");
  // The first text starts with a line end, so the English usage must begin on a line of its own
  // and not in the middle of one.
  for (const char* needed :
       {"\nUsage: fattoriale [N ...]\n       fattoriale -h | --help | -V | --version\n",
        "  -h, --help ", "  -V, --version ", "Ctrl+\\", "Ctrl+S", "Ctrl+Q", "from 0 to 13500",
        "da 0 a 13500", "  --  ", "man fattoriale"}) {
    EXPECT_NE(outcome.out.find(needed), std::string::npos) << needed;
  }
  // One screen is taken as 24 lines of 80 columns. The width is counted in characters, because the
  // Italian text has letters of two bytes.
  EXPECT_LE(lines.size(), 24u) << "the help should fit on one screen";
  for (const auto& line : lines) EXPECT_LE(columnsOf(line), 80u) << line;
}

TEST(CommandLine, VersionIsOneLineWithTheProjectVersion) {
  const Outcome outcome = carryOut(parse({"--version"}));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, std::string("fattoriale ") + FATTORIALE_VERSION + "\n");
  // regex_match must cover the whole string: "1.2.3" passes, while "1.2" or "1.2.3-rc1" would not.
  EXPECT_TRUE(std::regex_match(FATTORIALE_VERSION, std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST(CommandLine, AnUnknownOptionIsOneLineInBothLanguagesAndAPointerToTheHelp) {
  // The longest option shown whole within 80 columns: 30 characters.
  const std::string longest = "--" + std::string(28, 'x');
  for (const std::string& option : {std::string("--verbose"), longest}) {
    const Outcome outcome = carryOut(parse({option.c_str()}));
    // 2 marks a command line that cannot be used; a help text that could not be written gives 1 in
    // the last test.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "fattoriale: opzione non valida / invalid option '" + option +
                               "'\n"
                               "Per saperne di pi\xc3\xb9 / for more information: fattoriale "
                               "--help\n");
    for (const auto& line : linesOf(outcome.err)) EXPECT_LE(columnsOf(line), 80u) << line;
  }
}

TEST(CommandLine, EachArgumentThatIsNoNGetsOneLineNamingItThenOneWithTheLimits) {
  // The text before the number has 48 characters, so with 30 digits and the closing quote the line
  // takes 79 columns.
  const std::string longest(30, '9');
  // 20000 is above the limit, and -3 is read as a negative number, not as an option. The good 7
  // among them is neither named nor printed.
  const Outcome outcome = carryOut(parse({"20000", "7", "-3", longest.c_str()}));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "fattoriale: numero non valido / invalid number '20000'\n"
            "fattoriale: numero non valido / invalid number '-3'\n"
            "fattoriale: numero non valido / invalid number '" +
                longest +
                "'\n"
                "N: da 0 a 13500, di sole cifre / from 0 to 13500, digits only\n");
  for (const auto& line : linesOf(outcome.err)) EXPECT_LE(columnsOf(line), 80u) << line;
}

TEST(CommandLine, TheMessagesStayHarmlessWhateverTheArgumentHolds) {
  // The line end in the argument becomes '?' like the other controls; passed on as it is, it would
  // end the first line after the a. Without its escape byte, "[2J" is plain text to a terminal.
  const Outcome number = carryOut(parse({"a\nb\r\x1b[2J\x7f\xe2\x80\xae"}));
  EXPECT_EQ(linesOf(number.err).at(0),
            "fattoriale: numero non valido / invalid number 'a?b??[2J?"
            "???"
            "'");  // DEL, then the three bytes of U+202E
  // The same check on the option message: the escape and the bell that would frame a terminal
  // command each become one '?', and the characters between them stay.
  const Outcome option = carryOut(parse({"--a\x1b]0;x\a"}));
  EXPECT_EQ(linesOf(option.err).at(0),
            "fattoriale: opzione non valida / invalid option '--a?]0;x?'");
}

// Each text in the terminal's set: the letters as the set has them, or
// their look-alikes; the argument in the bytes it came in.
TEST(CommandLine, TheTextsGoOutInTheTerminalsSet) {
  struct Case {
    const char* set;
    const char* helpLine;  // the description's second line ends in più
    const char* endOfOptions;
    const char* pointer;
    // Raw bytes in the set of the row. In Latin-1, E8 is a letter and 85 a control, so only the
    // second is replaced; in ASCII neither byte is a character. The UTF-8 row holds the same
    // control as two bytes and so shows two marks.
    const char* argument;
    const char* shown;
  };
  const Case cases[] = {
      {"UTF-8", " o pi\xc3\xb9\n", "ci\xc3\xb2 che segue \xc3\xa8 N\n",
       "Per saperne di pi\xc3\xb9 /", "\xc3\xa8\xc2\x85", "\xc3\xa8??"},
      {"ISO-8859-1", " o pi\xf9\n", "ci\xf2 che segue \xe8 N\n", "Per saperne di pi\xf9 /",
       "\xe8\x85", "\xe8?"},
      {"ANSI_X3.4-1968", " o piu\n", "cio che segue e N\n", "Per saperne di piu /", "\xe8\x85",
       "??"},
      // A set without these letters: their look-alikes, as in the dialogue.
      {"KOI8-R", " o piu\n", "cio che segue e N\n", "Per saperne di piu /", "\xc1\x1b", "\xc1?"},
  };
  for (const Case& c : cases) {
    const Charset set = Charset::named(c.set);
    const std::string help = carryOut(parse({"-h"}), set).out;
    EXPECT_NE(help.find(c.helpLine), std::string::npos) << c.set;
    EXPECT_NE(help.find(c.endOfOptions), std::string::npos) << c.set;
    const std::string error = carryOut(parse({"--x"}), set).err;
    EXPECT_NE(error.find(c.pointer), std::string::npos) << c.set;
    const std::string number = carryOut(parse({c.argument}), set).err;
    EXPECT_EQ(linesOf(number).at(0),
              std::string("fattoriale: numero non valido / invalid number '") + c.shown + "'")
        << c.set;
    // UTF-8 and Latin-1 have the accented letters, so bytes from 80 up belong in their texts. The
    // number message is left out of this check because its argument does turn into '?'.
    if (!set.isUtf8() && std::string(c.set) != "ISO-8859-1") {
      // Every letter of the texts has its look-alike: nothing is lost to '?'.
      for (const std::string& text : {help, error}) {
        EXPECT_EQ(text.find('?'), std::string::npos) << c.set;
        // The cast matters where char is signed: a byte from 80 up would be negative there and
        // pass the comparison.
        for (const char byte : text) EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << c.set;
      }
    }
  }
}

// The standard error as a pipe the test reads.
struct ErrorPipe {
  // EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be used in
  // a constructor.
  ErrorPipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~ErrorPipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  // Makes a single read of at most 4096 bytes. The write end is still open in the test, so on an
  // empty pipe the read would block: call this only after something was written.
  std::string taken() {
    char bytes[4096];
    const ssize_t got = ::read(ends[0], bytes, sizeof bytes);
    return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : "";
  }
  // If pipe fails, both stay -1 and the destructor's closes touch no descriptor of the test.
  int ends[2] = {-1, -1};
};

TEST(CommandLine, TheTextGoesToItsStreamsWithItsStatus) {
  // An array and not a pointer to a literal, because mkstemp writes the chosen name over the X's.
  // The file loses its name at once but lives until its descriptor is closed.
  char name[] = "/tmp/fattoriale-command-line-XXXXXX";
  const int out = ::mkstemp(name);
  ASSERT_GE(out, 0);
  ::unlink(name);
  ErrorPipe err;
  EXPECT_EQ(writeCommandLineText({"aiuto\n", "", 0}, out, err.ends[1]), 0);
  EXPECT_EQ(writeCommandLineText({"", "errore\n", 2}, out, err.ends[1]), 2);
  // Nothing from the first call may be in the pipe, so this also shows that the help stayed off
  // the error stream.
  EXPECT_EQ(err.taken(), "errore\n");
  // Zeroed and longer than the text, so the six bytes read below are followed by a terminator.
  char written[16] = {};
  // The write moved the file's position to its end, so the read names offset 0 itself. A count of
  // 6 also shows that the error text did not go into this file.
  EXPECT_EQ(::pread(out, written, sizeof written, 0), 6);
  EXPECT_EQ(std::string(written), "aiuto\n");
  ::close(out);
}

TEST(CommandLine, AFailedWriteOfHelpOrVersionIsNotASuccess) {
  // Linux's /dev/full opens normally and fails each write with ENOSPC; descriptor -1 fails with
  // EBADF.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // A device that takes no bytes, and a standard output closed at start.
  for (const int out : {full, -1}) {
    for (const char* option : {"--help", "--version", "-h", "-V"}) {
      ErrorPipe err;
      // The first two roads are left empty because none of these options leads to them.
      const CommandLineRoads roads{
          {},
          {},
          [&](const CommandLineText& text) { return writeCommandLineText(text, out, err.ends[1]); },
          [] { return Charset(); }};
      // The text itself carries status 0; the failed write must turn it into 1 and put the reason
      // on the error stream.
      EXPECT_EQ(carryOutCommandLine(parse({option}), roads), 1) << option;
      EXPECT_EQ(err.taken(), lostOutputMessage(out == -1 ? EBADF : ENOSPC)) << option;
    }
  }
  ::close(full);
}

}  // namespace
}  // namespace fattoriale
