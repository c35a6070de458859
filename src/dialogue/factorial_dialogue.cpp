#include "dialogue/factorial_dialogue.h"

#include "console/console.h"
#include "console/number_text.h"
#include "console/supervisor.h"
#include "factorial/factorial_figures.h"
#include "factorial/result_listing.h"

namespace fattoriale {

namespace {

constexpr double upperBound = 13500;
constexpr double pagingOfferThreshold = 1140;
constexpr double waitNoticeThreshold = 2000;
constexpr double smallRoadLimit = 18;

constexpr bool stay = false;
constexpr bool end = true;

// The texts hold code page 437 letters: 130 is é, 133 is à, 138 is è.
constexpr std::string_view firstPrompt =
    "introduci il numero N per calcolare N! e quindi premi tasto Invio: ";
constexpr std::string_view tooLarge = "\x8a troppo grande:";
constexpr std::string_view willAppear = " comparir\x85 sullo schermo un primo gruppo di cifre;";
constexpr std::string_view untilEnd = "    finch\x82 non compare la scritta FINE";
constexpr std::string_view repeatOffer =
    "se vuoi il fattoriale di un altro numero scrivi SI e quindi premi il tasto Invio";

}  // namespace

FactorialDialogue::FactorialDialogue(Console& console, RunSupervisor& supervisor, Clock clock)
    : console_(console), supervisor_(supervisor), clock_(std::move(clock)) {}

void FactorialDialogue::run() {
  while (runPass()) {
  }
  supervisor_.endProgram();
}

bool FactorialDialogue::runPass() {
  supervisor_.enterStep(Step::firstClear);
  console_.clearScreen();
  askForN();
  state_.nText = numberText(state_.n);
  if (state_.n >= pagingOfferThreshold) offerPaging();
  computeAndReport();
  reportElapsedTime();
  return askToRepeat();
}

void FactorialDialogue::say(std::string_view text, bool endLine) {
  supervisor_.checkInterrupt();
  console_.printText(text, endLine);
}

void FactorialDialogue::askForN() {
  supervisor_.enterStep(Step::firstQuestion);
  state_.n = console_.askNumber(firstPrompt, false);
  supervisor_.enterStep(Step::blankAfterQuestion);
  console_.printText("", end);
  for (;;) {
    supervisor_.enterStep(Step::validationTest);
    if (!(state_.n > upperBound)) return;
    say("il valore di", stay);
    supervisor_.checkInterrupt();
    console_.printNumber(state_.n, stay);
    say(tooLarge, stay);
    say("introdurre un numero N < 13500  ", end);
    supervisor_.enterStep(Step::validationQuestion);
    state_.n = console_.askNumber(" N ", true);
  }
}

void FactorialDialogue::offerPaging() {
  supervisor_.enterStep(Step::pagingOffer);
  const std::string_view nText = state_.nText;
  say("ATTENZIONE: dato l'elevato numero di cifre che compongono", stay);
  supervisor_.checkInterrupt();
  console_.printNumber(state_.n, end);
  say("            hai a disposizione due possibili procedure:", end);
  say("", end);
  say(" 1) se vuoi vedere scorrere tutte le cifre di", stay);
  say(nText, stay);
  say("!", stay);
  say(" senza interruzioni", end);
  say("    premi tasto invio", end);
  say("", end);
  say(" 2) se vuoi visualizzare comodamente a gruppi le cifre di", stay);
  say(nText, stay);
  say("!", stay);
  say(" digita 222", end);
  say("    e premi tasto Invio;", stay);
  say(willAppear, end);
  say("    per vedere il successivo gruppo di cifre devi premere un tasto", stay);
  say(" qualsiasi.", end);
  say("    Opera poi allo stesso modo per vedere i succesivi gruppi di cifre", stay);
  say(untilEnd, stay);
  say("", end);
  supervisor_.enterStep(Step::pagingQuestion);
  state_.pagingAnswer = console_.askText(" ", false);
  supervisor_.enterStep(Step::clearAfterOffer);
  console_.clearScreen();
}

void FactorialDialogue::computeAndReport() {
  supervisor_.enterStep(Step::waitNotice);
  console_.printText("", end);
  if (state_.n > waitNoticeThreshold) say("attendere, prego", end);
  supervisor_.enterStep(Step::startClock);
  state_.startTime = clockReading(clock_());
  if (state_.n > smallRoadLimit) {
    supervisor_.enterStep(Step::engine);
    console_.flush();
    if (computeFactorial(groups_, state_.n, [this] { supervisor_.checkInterrupt(); }) ==
        EngineResult::outOfCells) {
      supervisor_.reportFailure(error::subscriptOutOfRange, Step::engine);
    }
    listResult(groups_, state_.nText, state_.pagingAnswer, console_, supervisor_);
    printFigures(state_.n, state_.nText, console_, supervisor_);
    return;
  }
  supervisor_.enterStep(Step::smallRoad);
  double product = 1;
  for (double k = 1; k <= state_.n; k += 1) product *= k;
  say("N! =", stay);
  supervisor_.checkInterrupt();
  console_.printNumber(product, end);
}

void FactorialDialogue::reportElapsedTime() {
  supervisor_.enterStep(Step::elapsedTime);
  console_.printText("     tempo impiegato:", stay);
  supervisor_.checkInterrupt();
  const double now = clockReading(clock_());
  console_.printNumber(elapsedSeconds(state_.startTime, now), stay);
  say("secondi", end);
}

bool FactorialDialogue::askToRepeat() {
  say("", end);
  say(repeatOffer, end);
  say("se vuoi uscire devi premere solo il tasto Invio", end);
  supervisor_.enterStep(Step::repeatQuestion);
  state_.repeatAnswer = console_.askText(" ", true);
  supervisor_.enterStep(Step::repeatTest);
  return state_.repeatAnswer == "si" || state_.repeatAnswer == "SI";
}

}  // namespace fattoriale
