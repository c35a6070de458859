#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace fattoriale {

enum class CommandLineAction { run, showHelp, showVersion, reportUsageError };

struct CommandLineChoice {
  CommandLineAction action = CommandLineAction::run;
  // The argument that was not understood, for the usage error.
  std::string badArgument;
};

// Reads the arguments only; the dialogue itself takes none.
CommandLineChoice parseCommandLine(int argc, const char* const* argv);

// Prints what the choice asks for. Returns the exit status when the program
// must stop here, or nothing when the dialogue should run.
std::optional<int> carryOutCommandLine(const CommandLineChoice& choice, std::ostream& out,
                                       std::ostream& err);

}  // namespace fattoriale
