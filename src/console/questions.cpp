/*
 * Turns a prompt into one typed value: a shared loop has the console read a line and a field
 * reader judge it, asking again until a value comes out or the run ends.
 */
#include "console/questions.h"

#include <utility>

#include "console/answer_field.h"
#include "console/console.h"
#include "console/failure_report.h"

namespace fattoriale {

namespace {

// Asks until the line holds one good field of the kind that takeField reads.
template <typename TakeField>
auto ask(Questions& questions, std::string_view prompt, bool questionMark, TakeField takeField) {
  QuestionRun& run = questions.run;
  const InterruptCheck check = [&run] { run.checkInterrupt(); };
  for (;;) {
    TypedLine line = questions.console.askLine(prompt, questionMark, check);
    switch (line.outcome) {
      case LineOutcome::entered:
        break;
      case LineOutcome::breakTyped:
        // Neither this case nor the next needs a break statement: breakProgram and reportFailure
        // are [[noreturn]], so only an entered line gets as far as takeField.
        run.breakProgram();
      case LineOutcome::inputEnded:
        run.reportFailure(error::inputPastEndOfFile);
    }
    auto field = takeField(line.text);
    if (field.value) return std::move(*field.value);
    questions.console.rejectAnswer(field.conversionError);
  }
}

}  // namespace

double Questions::askNumber(std::string_view prompt, bool questionMark) {
  return ask(*this, prompt, questionMark, numberField);
}

std::string Questions::askText(std::string_view prompt, bool questionMark) {
  return ask(*this, prompt, questionMark, textField);
}

}  // namespace fattoriale
