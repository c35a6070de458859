#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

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
// options. The first of -h, -V or an invalid option decides, whatever else
// is given; otherwise every operand must be an N: digits only, 0 to 13500.
// An operand that starts with a minus and a digit or a point is a negative
// number, refused as N, not a cluster of options.
CommandLineChoice parseCommandLine(int argc, const char* const* argv);

// Prints what the choice asks for, but for the factorials. Returns the exit
// status when the program must stop here, or nothing when the dialogue or
// the factorials should run.
std::optional<int> carryOutCommandLine(const CommandLineChoice& choice, std::ostream& out,
                                       std::ostream& err);

}  // namespace fattoriale
