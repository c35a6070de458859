// One attempt of a question on the console: the prompt, the typed line and
// what follows a line that is refused.

#include "console/console.h"

namespace fattoriale {

namespace {

constexpr std::string_view redoFromStart = "Redo from start";

}  // namespace

TypedLine Console::askLine(std::string_view prompt, bool questionMark,
                           const InterruptCheck& check) {
  // Prompts take no fit check: one that does not fit is broken at column 80.
  writeRun(prompt);
  if (questionMark) writeRun("? ");
  TypedLine line = readLine(check);
  if (line.outcome != LineOutcome::entered) return line;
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

}  // namespace fattoriale
