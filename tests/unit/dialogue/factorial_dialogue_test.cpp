// The dialogue with a clock of the test's own: when the two readings of a
// pass are taken, and what the elapsed-time line prints from them.

#include "dialogue/factorial_dialogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console_harness.h"

namespace fattoriale {
namespace {

using harness::ConsoleHarness;

// Hands out the given readings in turn and notes what the redirected output
// held at each reading.
struct ScriptedClock {
  std::vector<TimeOfDay> readings;
  const std::string* output = nullptr;
  std::vector<std::string> outputAtReading;

  FactorialDialogue::Clock clock() {
    return [this] {
      outputAtReading.push_back(*output);
      return readings.at(outputAtReading.size() - 1);
    };
  }
};

bool endsWith(const std::string& text, std::string_view tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(FactorialDialogue, PrintsTheDifferenceOfItsTwoClockReadings) {
  ConsoleHarness h(false, false);
  h.device.input = "5\r\r";
  ScriptedClock time{{{12, 30, 0, 23}, {12, 30, 3, 53}}, &h.device.output, {}};
  FactorialDialogue dialogue(h.console, h.supervisor, time.clock());
  EXPECT_FALSE(dialogue.runPass());
  EXPECT_NE(h.device.output.find("N! = 120 \r\n     tempo impiegato: 3.30078125 secondi\r\n"),
            std::string::npos)
      << h.device.output;
}

// The time spent answering the paging offer is not counted; the listing and
// the figures are.
TEST(FactorialDialogue, ReadsTheClockAfterThePagingAnswerAndAfterTheFigures) {
  ConsoleHarness h(false, false);
  h.device.input = "1140\r\r\r";
  ScriptedClock time{{{10, 0, 0, 0}, {10, 0, 1, 0}}, &h.device.output, {}};
  FactorialDialogue dialogue(h.console, h.supervisor, time.clock());
  EXPECT_FALSE(dialogue.runPass());
  ASSERT_EQ(time.outputAtReading.size(), 2u);
  EXPECT_TRUE(endsWith(time.outputAtReading[0], "la scritta FINE\r\n \r\n\r\n"))
      << time.outputAtReading[0];
  EXPECT_TRUE(endsWith(time.outputAtReading[1], "1140!: 283 \r\n     tempo impiegato:"))
      << time.outputAtReading[1];
  EXPECT_NE(h.device.output.find("     tempo impiegato: 1 secondi\r\n"), std::string::npos);
}

}  // namespace
}  // namespace fattoriale
