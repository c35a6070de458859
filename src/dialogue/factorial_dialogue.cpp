/*
 * Asks for a number, offers paging when it is large, computes and prints the factorial, shows the
 * time taken and asks whether to go on. Answers and the start time pass between the steps in
 * state_, while groups_ takes the digits of the larger results. Entering a step through run_
 * serves a pending break or pause and also sets the place where a failing question is reported. A
 * break, a failure or the normal end leaves by the supervisor's exception, so the steps return no
 * error codes.
 */
#include "dialogue/factorial_dialogue.h"

#include "console/checked_printer.h"
#include "console/number_text.h"
#include "engine/checked_factorial.h"
#include "engine/factorial_limits.h"
#include "factorial/factorial_figures.h"
#include "factorial/result_listing.h"

namespace fattoriale {

namespace {

constexpr double upperBound = largestN;
// Tested inclusively, unlike the other bounds: 1140 gets the offer, but 2000 gets no notice and 18
// stays on the small road.
constexpr double pagingOfferThreshold = 1140;
constexpr double waitNoticeThreshold = 2000;
// 18! = 6,402,373,705,728,000 lies below 2^53, so products up to here are exact doubles. The
// engine's working copy starts from 18!, so a lower limit would send it numbers it cannot serve.
constexpr double smallRoadLimit = 18;

// The texts hold code page 437 letters: 130 is é, 133 is à, 138 is è.
constexpr std::string_view firstPrompt =
    "introduci il numero N per calcolare N! e quindi premi tasto Invio: ";
// A hex escape takes in all hex digits that follow it; the space after it ends it here.
constexpr std::string_view tooLarge = "\x8a troppo grande:";
constexpr std::string_view willAppear = " comparir\x85 sullo schermo un primo gruppo di cifre;";
constexpr std::string_view untilEnd = "    finch\x82 non compare la scritta FINE";
constexpr std::string_view repeatOffer =
    "se vuoi il fattoriale di un altro numero scrivi SI e quindi premi il tasto Invio";

}  // namespace

// Members are built in the order the header declares them, so run_ exists before questions_ and
// printer_ bind to it.
FactorialDialogue::FactorialDialogue(Console& console, RunSupervisor& supervisor, Clock clock)
    : console_(console),
      run_(supervisor),
      questions_{console, run_},
      printer_{run_, console},
      clock_(std::move(clock)) {}

void FactorialDialogue::run() {
  while (runPass()) {
  }
  run_.endProgram();
}

bool FactorialDialogue::runPass() {
  run_.enterStep(Step::firstClear);
  console_.clearScreen();
  askForN();
  state_.nText = numberText(state_.n);
  // Below the threshold pagingAnswer keeps its value from an earlier pass, or stays empty if there
  // was none.
  if (state_.n >= pagingOfferThreshold) offerPaging();
  computeAndReport();
  reportElapsedTime();
  return askToRepeat();
}

void FactorialDialogue::askForN() {
  run_.enterStep(Step::firstQuestion);
  state_.n = questions_.askNumber(firstPrompt, false);
  run_.enterStep(Step::blankAfterQuestion);
  console_.printText("", LineEnd::end);
  for (;;) {
    // Entered again on each round, so a failure while printing the refusal is placed at the test
    // and not at the question before it.
    run_.enterStep(Step::validationTest);
    if (!(state_.n > upperBound)) return;
    printer_.checkThenPrint("il valore di", LineEnd::stay);
    printer_.checkThenPrintNumber(state_.n, LineEnd::stay);
    printer_.checkThenPrint(tooLarge, LineEnd::stay);
    printer_.checkThenPrint("introdurre un numero N < 13500  ", LineEnd::end);
    run_.enterStep(Step::validationQuestion);
    state_.n = questions_.askNumber(" N ", true);
  }
}

void FactorialDialogue::offerPaging() {
  run_.enterStep(Step::pagingOffer);
  // The view stays valid because nText is next assigned in the following pass.
  const std::string_view nText = state_.nText;
  printer_.checkThenPrint("ATTENZIONE: dato l'elevato numero di cifre che compongono",
                          LineEnd::stay);
  printer_.checkThenPrintNumber(state_.n, LineEnd::end);
  printer_.checkThenPrint("            hai a disposizione due possibili procedure:", LineEnd::end);
  printer_.checkThenPrint("", LineEnd::end);
  printer_.checkThenPrint(" 1) se vuoi vedere scorrere tutte le cifre di", LineEnd::stay);
  printer_.checkThenPrint(nText, LineEnd::stay);
  printer_.checkThenPrint("!", LineEnd::stay);
  printer_.checkThenPrint(" senza interruzioni", LineEnd::end);
  printer_.checkThenPrint("    premi tasto invio", LineEnd::end);
  printer_.checkThenPrint("", LineEnd::end);
  printer_.checkThenPrint(" 2) se vuoi visualizzare comodamente a gruppi le cifre di",
                          LineEnd::stay);
  printer_.checkThenPrint(nText, LineEnd::stay);
  printer_.checkThenPrint("!", LineEnd::stay);
  printer_.checkThenPrint(" digita 222", LineEnd::end);
  printer_.checkThenPrint("    e premi tasto Invio;", LineEnd::stay);
  printer_.checkThenPrint(willAppear, LineEnd::end);
  printer_.checkThenPrint("    per vedere il successivo gruppo di cifre devi premere un tasto",
                          LineEnd::stay);
  printer_.checkThenPrint(" qualsiasi.", LineEnd::end);
  printer_.checkThenPrint("    Opera poi allo stesso modo per vedere i succesivi gruppi di cifre",
                          LineEnd::stay);
  printer_.checkThenPrint(untilEnd, LineEnd::stay);
  printer_.checkThenPrint("", LineEnd::end);
  run_.enterStep(Step::pagingQuestion);
  state_.pagingAnswer = questions_.askText(" ", false);
  run_.enterStep(Step::clearAfterOffer);
  console_.clearScreen();
}

void FactorialDialogue::computeAndReport() {
  run_.enterStep(Step::waitNotice);
  console_.printText("", LineEnd::end);
  if (state_.n > waitNoticeThreshold) printer_.checkThenPrint("attendere, prego", LineEnd::end);
  run_.enterStep(Step::startClock);
  // Read after the questions, so typing time is not counted; computing and listing are, until
  // reportElapsedTime reads the clock again.
  state_.startTime = clockReading(clock_());
  if (state_.n > smallRoadLimit) {
    run_.enterStep(Step::engine);
    // Puts the notice on the screen before the long computation starts.
    console_.flush();
    // Checked before a digit is listed; a result that fails on both sweeps
    // is reported, never shown. The engine checks before every pass and
    // between blocks, tens of thousands of times for 13500: the run is final,
    // so each check is its inline test of the requests.
    const CheckedResult result =
        computeCheckedFactorial(groups_, state_.n, [this] { run_.checkInterrupt(); });
    // reportFailure does not return, so the listing below is reached only with a result that
    // passed.
    if (result == CheckedResult::outOfCells) {
      run_.reportFailure(error::subscriptOutOfRange, Step::engine);
    }
    run_.enterStep(Step::resultCheck);
    if (result == CheckedResult::failed) {
      run_.reportFailure(error::resultCheckFailed, Step::resultCheck);
    }
    listResult(groups_, state_.nText, state_.pagingAnswer, console_, run_);
    printFigures(groups_, state_.n, state_.nText, console_, run_);
    return;
  }
  run_.enterStep(Step::smallRoad);
  double product = 1;
  // Zero or less never enters the loop and gives 1; a fraction stops at its whole part, so 4.5
  // gives 1 * 2 * 3 * 4 = 24.
  for (double k = 1; k <= state_.n; k += 1) product *= k;
  printer_.checkThenPrint("N! =", LineEnd::stay);
  printer_.checkThenPrintNumber(product, LineEnd::end);
}

void FactorialDialogue::reportElapsedTime() {
  run_.enterStep(Step::elapsedTime);
  console_.printText("     tempo impiegato:", LineEnd::stay);
  // A pause held here ends before the clock is read, so its length counts in the time shown.
  run_.checkInterrupt();
  const double now = clockReading(clock_());
  console_.printNumber(elapsedSeconds(state_.startTime, now), LineEnd::stay);
  printer_.checkThenPrint("secondi", LineEnd::end);
}

bool FactorialDialogue::askToRepeat() {
  // These lines still belong to the elapsedTime step, where a failure in them would be placed.
  printer_.checkThenPrint("", LineEnd::end);
  printer_.checkThenPrint(repeatOffer, LineEnd::end);
  printer_.checkThenPrint("se vuoi uscire devi premere solo il tasto Invio", LineEnd::end);
  run_.enterStep(Step::repeatQuestion);
  state_.repeatAnswer = questions_.askText(" ", true);
  run_.enterStep(Step::repeatTest);
  // Only these two spellings repeat: "Si" or an empty answer ends the program.
  return state_.repeatAnswer == "si" || state_.repeatAnswer == "SI";
}

}  // namespace fattoriale
