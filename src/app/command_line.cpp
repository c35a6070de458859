#include "app/command_line.h"

#include <ostream>
#include <string>
#include <string_view>

namespace fattoriale {

namespace {

// Written for a UTF-8 terminal: this text never goes through the console.
constexpr std::string_view helpText =
    "Uso: fattoriale [--help | --version]\n"
    "Calcola N! in modo esatto per N fino a 13500 e ne mostra tutte le cifre\n"
    "su uno schermo di testo di 80 colonne per 25 righe. Senza argomenti avvia\n"
    "il dialogo (in italiano).\n"
    "  --help     mostra questo aiuto ed esce\n"
    "  --version  mostra la versione ed esce\n"
    "Tasti: Ctrl+\\ interrompe il programma; Ctrl+S lo sospende e un tasto\n"
    "qualsiasi (anche Ctrl+Q) lo fa riprendere.\n"
    "\n"
    "Usage: fattoriale [--help | --version]\n"
    "Computes N! exactly for N up to 13500 and lists every digit on an\n"
    "80-column, 25-row text screen. Without arguments it starts the dialogue\n"
    "(in Italian).\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "Keys: Ctrl+\\ breaks the program; Ctrl+S pauses it and any key (Ctrl+Q\n"
    "too) resumes it.\n"
    "\n"
    "Manuale / manual: man fattoriale\n";

constexpr std::string_view usageLine = "fattoriale [--help | --version]";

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
  err << "fattoriale: errore di scrittura sull'uscita standard\n" << std::flush;
  return writeErrorStatus;
}

}  // namespace

CommandLineChoice parseCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return {};
  const std::string_view first = argv[1];
  if (argc == 2 && first == "--help") return {CommandLineAction::showHelp, {}};
  if (argc == 2 && first == "--version") return {CommandLineAction::showVersion, {}};
  // Name the first argument that is out of place: a second one after a valid option.
  const bool firstIsOption = first == "--help" || first == "--version";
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
    case CommandLineAction::reportUsageError:
      err << "fattoriale: argomento non riconosciuto '" << printable(choice.badArgument)
          << "'; uso: " << usageLine << '\n'
          << std::flush;
      return usageErrorStatus;
  }
  return usageErrorStatus;
}

}  // namespace fattoriale
