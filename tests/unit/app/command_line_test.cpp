#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace fattoriale {
namespace {

CommandLineChoice parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "fattoriale");
  arguments.push_back(nullptr);  // argv ends with a null pointer, as main receives it
  return parseCommandLine(static_cast<int>(arguments.size()) - 1, arguments.data());
}

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome carryOut(const CommandLineChoice& choice) {
  std::ostringstream out;
  std::ostringstream err;
  const auto status = carryOutCommandLine(choice, out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Columns a UTF-8 line takes on a terminal: one per code point here.
std::size_t columnsOf(const std::string& line) {
  std::size_t columns = 0;
  for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(CommandLine, ParsesTheTwoOptionsWithTheirShortFormsAndNothingElse) {
  struct Case {
    std::vector<const char*> arguments;
    CommandLineAction action;
    std::string badArgument;
  };
  const std::vector<Case> cases = {
      {{}, CommandLineAction::run, ""},
      {{"--help"}, CommandLineAction::showHelp, ""},
      {{"--version"}, CommandLineAction::showVersion, ""},
      {{"-h"}, CommandLineAction::showHelp, ""},
      {{"-V"}, CommandLineAction::showVersion, ""},
      {{"-v"}, CommandLineAction::reportUsageError, "-v"},
      {{"-H"}, CommandLineAction::reportUsageError, "-H"},
      {{"-hV"}, CommandLineAction::reportUsageError, "-hV"},
      {{"--h"}, CommandLineAction::reportUsageError, "--h"},
      {{"--vers"}, CommandLineAction::reportUsageError, "--vers"},
      {{"--HELP"}, CommandLineAction::reportUsageError, "--HELP"},
      {{"--help=yes"}, CommandLineAction::reportUsageError, "--help=yes"},
      {{"help"}, CommandLineAction::reportUsageError, "help"},
      {{"13500"}, CommandLineAction::reportUsageError, "13500"},
      {{""}, CommandLineAction::reportUsageError, ""},
      {{"--"}, CommandLineAction::reportUsageError, "--"},
      // A valid option does not excuse what comes with it; the odd one out is named.
      {{"--help", "extra"}, CommandLineAction::reportUsageError, "extra"},
      {{"--version", "--help"}, CommandLineAction::reportUsageError, "--help"},
      {{"-h", "-V"}, CommandLineAction::reportUsageError, "-V"},
      {{"x", "--help"}, CommandLineAction::reportUsageError, "x"},
  };
  for (const Case& c : cases) {
    const CommandLineChoice choice = parse(c.arguments);
    const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(choice.action, c.action) << shown;
    EXPECT_EQ(choice.badArgument, c.badArgument) << shown;
  }
}

TEST(CommandLine, NoArgumentsAtAllRunsTheDialogue) {
  const char* const empty[] = {nullptr};
  EXPECT_EQ(parseCommandLine(0, empty).action, CommandLineAction::run);

  const Outcome outcome = carryOut(parse({}));
  EXPECT_FALSE(outcome.status.has_value());
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, HelpIsAShortUsageTextOnStandardOutput) {
  const Outcome outcome = carryOut(parse({"--help"}));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  ASSERT_FALSE(outcome.out.empty());
  EXPECT_EQ(outcome.out.back(), '\n');
  const auto lines = linesOf(outcome.out);
  EXPECT_EQ(lines.front(), "Uso: fattoriale [-h | --help | -V | --version]");
  for (const char* needed :
       {"Usage: fattoriale [-h | --help | -V | --version]", "  -h, --help ", "  -V, --version ",
        "Ctrl+\\", "Ctrl+S", "Ctrl+Q", "13500", "man fattoriale"}) {
    EXPECT_NE(outcome.out.find(needed), std::string::npos) << needed;
  }
  EXPECT_LE(lines.size(), 24u) << "the help should fit on one screen";
  for (const auto& line : lines) EXPECT_LE(columnsOf(line), 80u) << line;
}

TEST(CommandLine, VersionIsOneLineWithTheProjectVersion) {
  const Outcome outcome = carryOut(parse({"--version"}));
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, std::string("fattoriale ") + FATTORIALE_VERSION + "\n");
  EXPECT_TRUE(std::regex_match(FATTORIALE_VERSION, std::regex(R"(\d+\.\d+\.\d+)")));
}

TEST(CommandLine, AnUnknownArgumentIsAUsageErrorInBothLanguagesWithStatusTwo) {
  const Outcome outcome = carryOut(parse({"--verbose"}));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "fattoriale: argomento non riconosciuto '--verbose'; "
            "uso: fattoriale [-h | --help | -V | --version]\n"
            "fattoriale: unknown argument '--verbose'; "
            "usage: fattoriale [-h | --help | -V | --version]\n");
}

TEST(CommandLine, TheUsageErrorStaysTwoHarmlessLinesWhateverTheArgumentHolds) {
  const Outcome outcome = carryOut(parse({"a\nb\r\x1b[2J\x7f"}));
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "fattoriale: argomento non riconosciuto 'a?b??[2J?'; "
            "uso: fattoriale [-h | --help | -V | --version]\n"
            "fattoriale: unknown argument 'a?b??[2J?'; "
            "usage: fattoriale [-h | --help | -V | --version]\n");
}

// A standard output that takes no bytes, like /dev/full.
struct RefusingBuffer : std::streambuf {
  int overflow(int) override { return EOF; }
};

TEST(CommandLine, AFailedWriteOfHelpOrVersionIsNotASuccess) {
  for (const char* option : {"--help", "--version", "-h", "-V"}) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(carryOutCommandLine(parse({option}), out, err), 1) << option;
    EXPECT_EQ(err.str(),
              "fattoriale: errore di scrittura sull'uscita standard\n"
              "fattoriale: write error on standard output\n")
        << option;
  }
}

}  // namespace
}  // namespace fattoriale
