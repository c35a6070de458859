#include "app/command_line.h"

#include <getopt.h>

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/shown_argument.h"
#include "engine/factorial_limits.h"

namespace fattoriale {

namespace {

// Written for a UTF-8 terminal: this text never goes through the console.
constexpr std::string_view helpText =
    "Uso: fattoriale [N ...]\n"
    "     fattoriale -h | --help | -V | --version\n"
    "Senza N avvia il dialogo (in italiano): calcola N! in modo esatto per N fino\n"
    "a 13500 e ne mostra le cifre su uno schermo di testo di 80x25. Con uno o pi\xc3\xb9\n"
    "N scrive ogni N! per intero, in cifre su una riga, e nient'altro.\n"
    "N: un intero da 0 a 13500, di sole cifre (zeri in testa ammessi).\n"
    "  -h, --help     mostra questo aiuto ed esce\n"
    "  -V, --version  mostra la versione ed esce\n"
    "  --             chiude le opzioni: ci\xc3\xb2 che segue \xc3\xa8 N\n"
    "Tasti: Ctrl+\\ interrompe; Ctrl+S sospende e un tasto (anche Ctrl+Q) riprende.\n"
    "\n"
    "Usage: fattoriale [N ...]\n"
    "       fattoriale -h | --help | -V | --version\n"
    "Without N it starts the dialogue (in Italian): it computes N! exactly for N up\n"
    "to 13500 and lists its digits on an 80x25 text screen. With one N or more it\n"
    "writes each N! in full, as digits on one line, and nothing else.\n"
    "N: a whole number from 0 to 13500, digits only (leading zeros allowed).\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             end the options: what follows is N\n"
    "Keys: Ctrl+\\ breaks the program; Ctrl+S pauses it, any key (Ctrl+Q too) resumes.\n"
    "\n"
    "Manuale / manual: man fattoriale\n";

constexpr std::string_view usageLine = "fattoriale [-h | -V | N ...]";

constexpr int usageErrorStatus = 2;
constexpr int writeErrorStatus = 1;

constexpr option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Like the standard tools: `fattoriale --version > /dev/full` must not report success.
int finish(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return 0;
  err << "fattoriale: errore di scrittura sull'uscita standard\n"
         "fattoriale: write error on standard output\n"
      << std::flush;
  return writeErrorStatus;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool looksNegative(std::string_view argument) {
  return argument.size() >= 2 && argument[0] == '-' && (isDigit(argument[1]) || argument[1] == '.');
}

// Digits only: no sign, blank, point or exponent, which a script would more
// likely have put there by mistake than mean. Leading zeros are the number's.
std::optional<int> wholeNumber(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  int value = 0;
  for (const char c : argument) {
    if (!isDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > largestN) return std::nullopt;
  }
  return value;
}

// The option getopt_long has just refused: an unknown long option, or one
// given a value, is the whole argument; an unknown short one is its letter.
std::string refusedOption(char* const* arguments) {
  if (optopt == 0 || optopt == 'h' || optopt == 'V') return arguments[optind - 1];
  return std::string("-") + static_cast<char>(optopt);
}

CommandLineChoice operandsChoice(const std::vector<const char*>& operands) {
  CommandLineChoice choice{CommandLineAction::printFactorials, {}, {}};
  for (const char* operand : operands) {
    if (const std::optional<int> n = wholeNumber(operand)) {
      choice.numbers.push_back(*n);
    } else {
      choice.badArguments.emplace_back(operand);
    }
  }
  if (operands.empty()) choice.action = CommandLineAction::run;
  if (!choice.badArguments.empty()) {
    choice.action = CommandLineAction::reportBadNumbers;
    choice.numbers.clear();
  }
  return choice;
}

}  // namespace

CommandLineChoice parseCommandLine(int argc, const char* const* argv) {
  // getopt_long reorders the array it reads, so it gets a copy. In the copy a
  // negative number stands as a text of its own without the minus, which
  // makes it an operand; the stand-in's address leads back to the original.
  std::vector<char*> arguments;
  std::deque<std::string> standIns;  // no element moves as more come
  std::map<const char*, const char*> originalOf;
  for (int i = 0; i < argc; ++i) {
    char* argument = const_cast<char*>(argv[i]);  // getopt_long writes no text
    if (i > 0 && looksNegative(argument)) {
      argument = standIns.emplace_back(argument + 1).data();
      originalOf[argument] = argv[i];
    }
    arguments.push_back(argument);
  }
  arguments.push_back(nullptr);
  optind = 0;  // a full start, also for a second parse in one process
  opterr = 0;  // the messages are ours, in both languages
  for (;;) {
    const int option = getopt_long(argc, arguments.data(), "hV", longOptions, nullptr);
    if (option == -1) break;
    if (option == 'h') return {CommandLineAction::showHelp, {}, {}};
    if (option == 'V') return {CommandLineAction::showVersion, {}, {}};
    return {CommandLineAction::reportUsageError, {}, {refusedOption(arguments.data())}};
  }
  std::vector<const char*> operands;
  for (int i = optind; i < argc; ++i) {
    const char* operand = arguments[static_cast<std::size_t>(i)];
    const auto original = originalOf.find(operand);
    operands.push_back(original != originalOf.end() ? original->second : operand);
  }
  return operandsChoice(operands);
}

std::optional<int> carryOutCommandLine(const CommandLineChoice& choice, std::ostream& out,
                                       std::ostream& err) {
  switch (choice.action) {
    case CommandLineAction::run:
    case CommandLineAction::printFactorials:
      return std::nullopt;
    case CommandLineAction::showHelp:
      out << helpText;
      return finish(out, err);
    case CommandLineAction::showVersion:
      out << "fattoriale " << FATTORIALE_VERSION << '\n';
      return finish(out, err);
    case CommandLineAction::reportUsageError: {
      // Both languages, as in the help: the reader may not know Italian yet.
      const std::string shown = shownArgument(choice.badArguments.front());
      err << "fattoriale: opzione non valida '" << shown << "'; uso: " << usageLine << '\n'
          << "fattoriale: invalid option '" << shown << "'; usage: " << usageLine << '\n'
          << std::flush;
      return usageErrorStatus;
    }
    case CommandLineAction::reportBadNumbers:
      // One line each, both languages in it, naming the limits.
      for (const std::string& argument : choice.badArguments) {
        err << "fattoriale: '" << shownArgument(argument)
            << "' non \xc3\xa8 un intero da 0 a 13500 / not a whole number from 0 to 13500\n";
      }
      err << std::flush;
      return usageErrorStatus;
  }
  return usageErrorStatus;
}

}  // namespace fattoriale
