#include "factorial/result_listing.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "console/number_text.h"
#include "console/supervisor.h"

namespace fattoriale {

namespace {

constexpr double pageSize = 410;
constexpr std::string_view pagingChoice = "222";
constexpr std::size_t width = GroupArray::groupWidth;

constexpr bool stay = false;
constexpr bool end = true;

// numberText of a cell without the blank it puts before a non-negative value.
std::string_view digitsOf(const std::string& text) {
  const std::size_t digitCount = text.size() - 1;
  return std::string_view(text).substr(text.size() - digitCount);
}

// The top group right-aligned in the group width; a wider top cell (the
// seed's nine digits) stands whole.
std::string topGroupText(double cell) {
  const std::string text = numberText(cell);
  const std::string_view digits = digitsOf(text);
  std::string group;
  if (digits.size() < width) group.assign(width - digits.size(), ' ');
  group += digits;
  return group;
}

// A group below the top, with zeros in front up to the group width.
std::string_view lowerGroupText(double cell, std::array<char, width>& buffer,
                                RunSupervisor& supervisor) {
  const std::string text = numberText(cell);
  const std::string_view digits = digitsOf(text);
  if (digits.size() > width) supervisor.reportFailure(error::illegalFunctionCall);
  const std::size_t zeros = width - digits.size();
  std::fill_n(buffer.begin(), zeros, '0');
  digits.copy(buffer.data() + zeros, digits.size());
  return {buffer.data(), buffer.size()};
}

// The key is taken and thrown away. pollKey gives the empty text for keys
// it does not pass on; those do not end the wait.
void waitForAnyKey(Console& console) {
  console.flush();
  std::string key;
  do {
    console.waitForKey();
    key = console.pollKey();
  } while (key.empty());
}

// Checks for interruption before each printed item.
struct Printer {
  Console& console;
  RunSupervisor& supervisor;
  void say(std::string_view text, bool endLine) {
    supervisor.checkInterrupt();
    console.printText(text, endLine);
  }
};

}  // namespace

void listResult(const GroupArray& groups, std::string_view nText, std::string_view pagingAnswer,
                Console& console, RunSupervisor& supervisor) {
  supervisor.enterStep(Step::listingStart);
  const std::string firstGroup = topGroupText(groups.cells[static_cast<std::size_t>(groups.top)]);
  supervisor.checkInterrupt();
  console.clearScreen();
  Printer printer{console, supervisor};
  printer.say("                 il valore di", stay);
  printer.say(nText, stay);
  printer.say("! \x8a il seguente:", end);  // 138 is è
  printer.say("", end);
  printer.say(firstGroup, stay);
  supervisor.checkInterrupt();
  double lastPause = groups.top;

  const bool paged = pagingAnswer == pagingChoice;
  std::array<char, width> buffer;
  for (double j = groups.top - 1; j >= 0; j -= 1) {
    supervisor.enterStep(Step::listingPause);
    if (paged && j == lastPause - pageSize) {
      lastPause = j;
      waitForAnyKey(console);
    }
    supervisor.enterStep(Step::listingGroup);
    const std::string_view group =
        lowerGroupText(groups.cells[static_cast<std::size_t>(j)], buffer, supervisor);
    printer.say(group, stay);
    console.printSpaces(0);
    console.printText("", stay);
  }
  supervisor.enterStep(Step::listingEnd);
  console.printText("      FINE ", end);
}

}  // namespace fattoriale
