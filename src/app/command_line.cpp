#include "app/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shown_argument.h"
#include "app/text_in_set.h"
#include "engine/factorial_limits.h"
#include "platform/fd_io.h"
#include "platform/stream_messages.h"

namespace fattoriale {

namespace {

// Every option, once: getopt_long's arrays, the usage, the help's lines and
// the dispatch are made from this table.
struct OptionRow {
  const char* longName;
  char letter;
  CommandLineAction action;
  std::string_view italianHelp;
  std::string_view englishHelp;
};

constexpr OptionRow optionRows[] = {
    {"help", 'h', CommandLineAction::showHelp, "mostra questo aiuto ed esce",
     "show this help and exit"},
    {"version", 'V', CommandLineAction::showVersion, "mostra la versione ed esce",
     "show the version and exit"},
};
constexpr std::size_t optionCount = std::size(optionRows);

constexpr auto shortOptions = [] {
  std::array<char, optionCount + 1> letters{};
  for (std::size_t i = 0; i < optionCount; ++i) letters[i] = optionRows[i].letter;
  return letters;
}();

constexpr auto longOptions = [] {
  std::array<option, optionCount + 1> options{};
  for (std::size_t i = 0; i < optionCount; ++i) {
    options[i] = {optionRows[i].longName, no_argument, nullptr, optionRows[i].letter};
  }
  return options;
}();

const OptionRow* rowOfLetter(int letter) {
  for (const OptionRow& row : optionRows) {
    if (row.letter == letter) return &row;
  }
  return nullptr;
}

// "-h | --help | -V | --version": each option in its two forms.
std::string optionList() {
  std::string list;
  for (const OptionRow& row : optionRows) {
    if (!list.empty()) list += " | ";
    list += std::string("-") + row.letter + " | --" + row.longName;
  }
  return list;
}

// The program's one usage, as the help and the manual page give it: the
// dialogue, or N! for each N; or one of the options.
std::vector<std::string> usageForms() {
  return {"fattoriale [N ...]", "fattoriale " + optionList()};
}

std::string helpOption() {
  for (const OptionRow& row : optionRows) {
    if (row.action == CommandLineAction::showHelp) return std::string("--") + row.longName;
  }
  return {};
}

// The help of one language: the synopsis, what the program does, the
// options with their lines from the table, the keys.
struct HelpLanguage {
  std::string_view usageLabel;
  std::string_view description;
  std::string_view OptionRow::*optionHelp;
  std::string_view endOfOptionsHelp;
  std::string_view keys;
};

// The texts of this file are UTF-8 with the letters of code page 437 only:
// each goes out in the terminal's set (textInSet).
constexpr HelpLanguage italianHelp{
    "Uso: ",
    "Senza N avvia il dialogo (in italiano): calcola N! in modo esatto per N fino\n"
    "a 13500 e ne mostra le cifre su uno schermo di testo di 80x25. Con uno o pi\u00f9\n"
    "N scrive ogni N! per intero, in cifre su una riga, e nient'altro.\n"
    "N: un intero da 0 a 13500, di sole cifre (zeri in testa ammessi).\n",
    &OptionRow::italianHelp,
    "chiude le opzioni: ci\u00f2 che segue \u00e8 N",
    "Tasti: Ctrl+\\ interrompe; Ctrl+S sospende e un tasto (anche Ctrl+Q) riprende.\n",
};

constexpr HelpLanguage englishHelp{
    "Usage: ",
    "Without N it starts the dialogue (in Italian): it computes N! exactly for N up\n"
    "to 13500 and lists its digits on an 80x25 text screen. With one N or more it\n"
    "writes each N! in full, as digits on one line, and nothing else.\n"
    "N: a whole number from 0 to 13500, digits only (leading zeros allowed).\n",
    &OptionRow::englishHelp,
    "end the options: what follows is N",
    "Keys: Ctrl+\\ breaks the program; Ctrl+S pauses it, any key (Ctrl+Q too) resumes.\n",
};

// "  -h, --help" and the like, and "  --", padded so that their help lines
// start in one column.
void appendOptionLine(std::string& help, std::string forms, std::string_view line) {
  std::size_t widest = 0;
  for (const OptionRow& row : optionRows) {
    widest = std::max(widest, std::string_view(row.longName).size());
  }
  const std::size_t column = std::string_view("  -x, --").size() + widest + 2;
  forms.resize(column, ' ');
  help += forms;
  help += line;
  help += '\n';
}

void appendHelp(std::string& help, const HelpLanguage& language) {
  const std::vector<std::string> forms = usageForms();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    // "Uso: " before the first form, blanks as wide before the others.
    help +=
        i == 0 ? std::string(language.usageLabel) : std::string(language.usageLabel.size(), ' ');
    help += forms[i] + "\n";
  }
  help += language.description;
  for (const OptionRow& row : optionRows) {
    appendOptionLine(help, std::string("  -") + row.letter + ", --" + row.longName,
                     row.*language.optionHelp);
  }
  appendOptionLine(help, "  --", language.endOfOptionsHelp);
  help += language.keys;
}

std::string helpText(const Charset& set) {
  std::string help;
  appendHelp(help, italianHelp);
  help += '\n';
  appendHelp(help, englishHelp);
  help += "\nManuale / manual: man fattoriale\n";
  return textInSet(help, set);
}

constexpr int usageErrorStatus = 2;
constexpr int writeErrorStatus = 1;

// Each message names what it refuses on a line of its own, in both
// languages as in the help (the reader may not know Italian yet), and says
// on the next where to look. The argument comes in the terminal's set
// already and goes out as it came, but for what is not text.
std::string refusal(std::string_view what, std::string_view argument, const Charset& set) {
  return textInSet("fattoriale: " + std::string(what) + " '", set) + shownArgument(argument, set) +
         "'\n";
}

CommandLineText usageError(const std::string& option, const Charset& set) {
  return {"",
          refusal("opzione non valida / invalid option", option, set) +
              textInSet("Per saperne di pi\u00f9 / for more information: fattoriale " +
                            helpOption() + "\n",
                        set),
          usageErrorStatus};
}

CommandLineText badNumbers(const std::vector<std::string>& arguments, const Charset& set) {
  CommandLineText text{"", "", usageErrorStatus};
  for (const std::string& argument : arguments) {
    text.err += refusal("numero non valido / invalid number", argument, set);
  }
  text.err += textInSet("N: da 0 a 13500, di sole cifre / from 0 to 13500, digits only\n", set);
  return text;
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
  if (optopt == 0 || rowOfLetter(optopt) != nullptr) return arguments[optind - 1];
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
  // No argument: the dialogue, without the parse's work at every start.
  if (argc <= 1) return {CommandLineAction::run, {}, {}};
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
  const int option =
      getopt_long(argc, arguments.data(), shortOptions.data(), longOptions.data(), nullptr);
  if (option != -1) {
    if (const OptionRow* row = rowOfLetter(option)) return {row->action, {}, {}};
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

int carryOutCommandLine(const CommandLineChoice& choice, const CommandLineRoads& roads) {
  switch (choice.action) {
    case CommandLineAction::run:
      return roads.dialogue();
    case CommandLineAction::printFactorials:
      return roads.factorials(choice.numbers);
    case CommandLineAction::showHelp:
      return roads.write({helpText(roads.charset()), "", 0});
    case CommandLineAction::showVersion:
      return roads.write({std::string("fattoriale ") + FATTORIALE_VERSION + "\n", "", 0});
    case CommandLineAction::reportUsageError:
      return roads.write(usageError(choice.badArguments.front(), roads.charset()));
    case CommandLineAction::reportBadNumbers:
      return roads.write(badNumbers(choice.badArguments, roads.charset()));
  }
  return usageErrorStatus;
}

int writeCommandLineText(const CommandLineText& text, int outFd, int errFd) {
  if (!text.out.empty()) {
    const WriteResult result = writeAll(outFd, text.out, -1);
    if (result.outcome != WriteOutcome::written) {
      (void)writeAll(errFd, lostOutputMessage(result.error), -1);
      return writeErrorStatus;
    }
  }
  (void)writeAll(errFd, text.err, -1);
  return text.status;
}

}  // namespace fattoriale
