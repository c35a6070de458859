#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/charset.h"

namespace fattoriale {

enum class CommandLineAction {
  run,              // no N given: the dialogue
  printFactorials,  // each N! in digits
  showHelp,
  showVersion,
  reportUsageError,  // an invalid option
  reportBadNumbers,  // an argument that is no N
};

struct CommandLineChoice {
  CommandLineAction action = CommandLineAction::run;
  // printFactorials: every N, in the order given.
  std::vector<int> numbers;
  // The option not understood (reportUsageError), or every argument that is
  // no N, in the order given (reportBadNumbers).
  std::vector<std::string> badArguments;
};

// Reads the arguments as GNU tools do (getopt_long): options and operands in
// any order, long options abbreviated, short ones joined, "--" ending the
// options. The first option given or an invalid one decides, whatever else
// is given; otherwise every operand must be an N: digits only, 0 to 13500.
// An operand that starts with a minus and a digit or a point is a negative
// number, refused as N, not a cluster of options.
CommandLineChoice parseCommandLine(int argc, const char* const* argv);

// What the command line writes of its own, and the status it ends with then:
// in the terminal's character set, both languages in every message.
struct CommandLineText {
  std::string out;  // for the standard output: the help, the version
  std::string err;  // for the standard error: why the arguments are refused
  int status = 0;
};

// Where a choice leads: the dialogue, N! in digits for each N, or a text of
// the command line's own. Each returns the exit status.
struct CommandLineRoads {
  std::function<int()> dialogue;
  std::function<int(const std::vector<int>& numbers)> factorials;
  std::function<int(const CommandLineText& text)> write;
  // The terminal's set, the locale's: looked up only for a text, so that
  // the dialogue and the digits start without it.
  std::function<Charset()> charset;
};

// The one dispatch of a choice: takes the road it names.
int carryOutCommandLine(const CommandLineChoice& choice, const CommandLineRoads& roads);

// Writes the text to outFd and errFd. Like the standard tools, a standard
// output that refuses the bytes (`fattoriale --version > /dev/full`, or -1
// for one closed at start) is no success: the message of the lost output
// goes to errFd instead, and the status is 1.
int writeCommandLineText(const CommandLineText& text, int outFd, int errFd);

}  // namespace fattoriale
