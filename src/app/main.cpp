// fattoriale: N! exactly, for N up to 13500, on an 80x25 text screen.

#include <vector>

#include "app/command_line.h"
#include "app/factorial_results.h"
#include "console/console.h"
#include "console/key_queue.h"
#include "console/run_requests.h"
#include "console/screen.h"
#include "console/supervisor.h"
#include "dialogue/factorial_dialogue.h"
#include "platform/charset.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"
#include "platform/time_of_day.h"

namespace {

int runProgram(fattoriale::ClosedStreams closed) {
  using namespace fattoriale;
  // Everything that lives for the whole run is owned here.
  KeyQueue keys;
  RunRequests requests;
  Terminal terminal(keys, requests, closed);
  Screen screen;
  Console console(screen, keys, terminal);
  RunSupervisor supervisor(console, keys, requests, terminal);
  FactorialDialogue dialogue(console, supervisor, localTimeOfDay);
  try {
    dialogue.run();
  } catch (const RunEnded& ended) {
    return ended.exitStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace fattoriale;
  // First of all: a closed standard stream must not be taken by the next
  // descriptor opened, which would then read or write in its place.
  const ClosedStreams closed = openClosedStandardStreams();
  const CommandLineRoads roads{
      [&] { return runProgram(closed); },
      [&](const std::vector<int>& numbers) { return printFactorials(numbers, closed); },
      // The help and the version fail on a closed standard output, as any write would.
      [&](const CommandLineText& text) {
        return writeCommandLineText(text, closed.output ? -1 : 1, 2);
      },
      [] { return Charset::ofLocale(); },
  };
  return carryOutCommandLine(parseCommandLine(argc, argv), roads);
}
