// The questions: a prompt, one typed line, and the single field that the
// line must hold. A line that is not exactly one good field is answered with
// "Redo from start" and the same question, as often as it takes.

#include <algorithm>
#include <optional>
#include <utility>

#include "console/console.h"
#include "console/number_text.h"

namespace fattoriale {

namespace {

constexpr std::string_view redoFromStart = "Redo from start";
constexpr std::string_view overflowText = "Overflow";
constexpr std::string_view typeMismatchText = "Type mismatch";

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::string_view skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return text.substr(i);
}

// The outcome of taking a field from a line: the value, or what to show
// before "Redo from start" (empty for a bad field).
template <typename T>
struct Field {
  std::optional<T> value;
  std::string_view conversionError;
};

Field<double> numberField(std::string_view line) {
  const std::string_view rest = skipBlanks(line);
  const ParsedNumber parsed = parseNumber(rest);
  switch (parsed.status) {
    case ParseStatus::overflow:
      return {std::nullopt, overflowText};
    case ParseStatus::typeMismatch:
      return {std::nullopt, typeMismatchText};
    case ParseStatus::ok:
      break;
  }
  if (!skipBlanks(rest.substr(std::min(parsed.fieldLength, rest.size()))).empty()) return {};
  return {parsed.value, {}};
}

Field<std::string> textField(std::string_view line) {
  std::string_view rest = skipBlanks(line);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) return {std::string(rest), {}};
    if (!skipBlanks(rest.substr(close + 1)).empty()) return {};
    return {std::string(rest.substr(0, close)), {}};
  }
  const std::size_t comma = rest.find(',');
  if (comma != std::string_view::npos) return {};
  const std::size_t last = rest.find_last_not_of(' ');
  return {std::string(rest.substr(0, last == std::string_view::npos ? 0 : last + 1)), {}};
}

}  // namespace

std::string Console::askLine(std::string_view prompt, bool questionMark) {
  // Prompts take no fit check: one that does not fit is broken at column 80.
  writeRun(prompt);
  if (questionMark) writeRun("? ");
  std::string line = readLine();
  advanceLine();
  // On a redirected output the screen shows only the typed lines, one to a row.
  if (!outputIsConsole_) screenLineEnd();
  return line;
}

void Console::rejectAnswer(std::string_view conversionError) {
  if (!conversionError.empty()) {
    advanceLine();
    writeRun(conversionError);
  }
  advanceLine();
  writeRun(redoFromStart);
  advanceLine();
  showProgress();
}

double Console::askNumber(std::string_view prompt, bool questionMark) {
  for (;;) {
    const Field<double> field = numberField(askLine(prompt, questionMark));
    if (field.value) return *field.value;
    rejectAnswer(field.conversionError);
  }
}

std::string Console::askText(std::string_view prompt, bool questionMark) {
  for (;;) {
    Field<std::string> field = textField(askLine(prompt, questionMark));
    if (field.value) return std::move(*field.value);
    rejectAnswer(field.conversionError);
  }
}

}  // namespace fattoriale
