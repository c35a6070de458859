#include "factorial/result_listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "console/checked_printer.h"
#include "console/failure_report.h"
#include "console/number_text.h"

namespace fattoriale {

namespace {

constexpr double pageSize = 410;
constexpr std::string_view pagingChoice = "222";
constexpr std::size_t width = GroupArray::groupWidth;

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

// "00" to "99", for two digits at a time.
constexpr std::array<char, 200> digitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void writePair(std::uint32_t pair, char* out) {
  out[0] = digitPairs[2 * pair];
  out[1] = digitPairs[2 * pair + 1];
}

// The seven digits of a value below 10^7, zeros in front. The value is split
// into three digits and four first, so that the divisions by 100 of the two
// halves do not wait for each other.
void writeSevenDigits(std::uint32_t value, std::array<char, width>& buffer) {
  static_assert(width == 7);
  const std::uint32_t high = value / 10000;
  const std::uint32_t low = value % 10000;
  buffer[0] = static_cast<char>('0' + high / 100);
  writePair(high % 100, buffer.data() + 1);
  writePair(low / 100, buffer.data() + 3);
  writePair(low % 100, buffer.data() + 5);
}

// A group below the top, with zeros in front up to the group width. A whole
// group in range, as the engine leaves every one, has its digits written
// straight into the buffer: the same text as numberText's, with no string
// built for each of the thousands of groups. Any other value goes the long
// way, which reports it when it is wider than the group.
std::string_view lowerGroupText(double cell, std::array<char, width>& buffer, ListingRun& run) {
  if (cell >= 0 && cell < GroupArray::groupBase && cell == static_cast<std::uint32_t>(cell)) {
    writeSevenDigits(static_cast<std::uint32_t>(cell), buffer);
    return {buffer.data(), buffer.size()};
  }
  const std::string text = numberText(cell);
  const std::string_view digits = digitsOf(text);
  if (digits.size() > width) run.reportFailure(error::illegalFunctionCall, ListingStep::group);
  const std::size_t zeros = width - digits.size();
  std::fill_n(buffer.begin(), zeros, '0');
  digits.copy(buffer.data() + zeros, digits.size());
  return {buffer.data(), buffer.size()};
}

// The key that ends a pause is taken and thrown away. pollKey gives the
// empty text for keys it does not pass on; those do not end the wait. The
// wait runs no interruption check, but a termination request ends it.
void waitForPauseKey(Console& console, ListingRun& run) {
  console.flush();
  for (;;) {
    run.checkTermination();
    KeyOutcome outcome = console.waitForKey();
    if (outcome == KeyOutcome::ready) {
      const PolledKey key = console.pollKey();
      if (key.outcome == KeyOutcome::ready && !key.text.empty()) return;
      outcome = key.outcome;
    }
    if (outcome == KeyOutcome::inputEnded) {
      run.reportFailure(error::inputPastEndOfFile, ListingStep::pause);
    }
  }
}

}  // namespace

void listResult(const GroupArray& groups, std::string_view nText, std::string_view pagingAnswer,
                Console& console, ListingRun& run) {
  run.checkInterrupt();
  const std::string firstGroup = topGroupText(groups.cells[static_cast<std::size_t>(groups.top)]);
  run.checkInterrupt();
  console.clearScreen();
  CheckedPrinter printer{run, console};
  printer.checkThenPrint("                 il valore di", LineEnd::stay);
  printer.checkThenPrint(nText, LineEnd::stay);
  printer.checkThenPrint("! \x8a il seguente:", LineEnd::end);  // 138 is è
  printer.checkThenPrint("", LineEnd::end);
  printer.checkThenPrint(firstGroup, LineEnd::stay);
  run.checkInterrupt();
  double lastPause = groups.top;

  const bool paged = pagingAnswer == pagingChoice;
  std::array<char, width> buffer;
  for (double j = groups.top - 1; j >= 0; j -= 1) {
    run.checkInterrupt();  // before the pause test
    if (paged && j == lastPause - pageSize) {
      lastPause = j;
      waitForPauseKey(console, run);
    }
    run.checkInterrupt();  // before the group text
    const std::string_view group =
        lowerGroupText(groups.cells[static_cast<std::size_t>(j)], buffer, run);
    printer.checkThenPrint(group, LineEnd::stay);
    // Each group is printed with zero blanks and an empty item after it.
    // Neither shows anything; they stay because the listing's order of
    // print operations is part of what it is, and they cost nothing.
    console.printSpaces(0);
    console.printText("", LineEnd::stay);
  }
  run.checkInterrupt();
  console.printText("      FINE ", LineEnd::end);
}

}  // namespace fattoriale
