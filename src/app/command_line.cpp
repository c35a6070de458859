#include "app/command_line.h"

#include <ostream>
#include <string>
#include <string_view>

namespace fattoriale {

namespace {

// Written for a UTF-8 terminal: this text never goes through the console.
constexpr std::string_view helpText =
    "Uso: fattoriale [-h | --help | -V | --version]\n"
    "Calcola N! in modo esatto per N fino a 13500 e ne mostra tutte le cifre\n"
    "su uno schermo di testo di 80 colonne per 25 righe. Senza argomenti avvia\n"
    "il dialogo (in italiano).\n"
    "  -h, --help     mostra questo aiuto ed esce\n"
    "  -V, --version  mostra la versione ed esce\n"
    "Tasti: Ctrl+\\ interrompe il programma; Ctrl+S lo sospende e un tasto\n"
    "qualsiasi (anche Ctrl+Q) lo fa riprendere.\n"
    "\n"
    "Usage: fattoriale [-h | --help | -V | --version]\n"
    "Computes N! exactly for N up to 13500 and lists every digit on an\n"
    "80-column, 25-row text screen. Without arguments it starts the dialogue\n"
    "(in Italian).\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "Keys: Ctrl+\\ breaks the program; Ctrl+S pauses it and any key (Ctrl+Q\n"
    "too) resumes it.\n"
    "\n"
    "Manuale / manual: man fattoriale\n";

constexpr std::string_view usageLine = "fattoriale [-h | --help | -V | --version]";

constexpr int usageErrorStatus = 2;
constexpr int writeErrorStatus = 1;

// An argument may hold line ends or escape sequences; the message stays one line
// and harmless to the terminal.
std::string printable(std::string_view argument) {
  std::string shown(argument);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) c = '?';
  }
  return shown;
}

// Like the standard tools: `fattoriale --version > /dev/full` must not report success.
int finish(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return 0;
  err << "fattoriale: errore di scrittura sull'uscita standard\n"
         "fattoriale: write error on standard output\n"
      << std::flush;
  return writeErrorStatus;
}

// The short forms are the ones most programs take; no bundling, no abbreviations.
CommandLineAction optionAction(std::string_view argument) {
  if (argument == "-h" || argument == "--help") return CommandLineAction::showHelp;
  if (argument == "-V" || argument == "--version") return CommandLineAction::showVersion;
  return CommandLineAction::reportUsageError;
}

}  // namespace

CommandLineChoice parseCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  const CommandLineAction action = optionAction(argv[1]);
  if (argc == 2 && action != CommandLineAction::reportUsageError) return {action, {}};
  // Name the first argument that is out of place: a second one after a valid option.
  const bool firstIsOption = action != CommandLineAction::reportUsageError;
  return {CommandLineAction::reportUsageError, firstIsOption ? argv[2] : argv[1]};
}

std::optional<int> carryOutCommandLine(const CommandLineChoice& choice, std::ostream& out,
                                       std::ostream& err) {
  switch (choice.action) {
    case CommandLineAction::run:
      return std::nullopt;
    case CommandLineAction::showHelp:
      out << helpText;
      return finish(out, err);
    case CommandLineAction::showVersion:
      out << "fattoriale " << FATTORIALE_VERSION << '\n';
      return finish(out, err);
    case CommandLineAction::reportUsageError: {
      // Both languages, as in the help: the reader may not know Italian yet.
      const std::string shown = printable(choice.badArgument);
      err << "fattoriale: argomento non riconosciuto '" << shown << "'; uso: " << usageLine << '\n'
          << "fattoriale: unknown argument '" << shown << "'; usage: " << usageLine << '\n'
          << std::flush;
      return usageErrorStatus;
    }
  }
  return usageErrorStatus;
}

}  // namespace fattoriale
