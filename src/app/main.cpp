// fattoriale: N! exactly, for N up to 13500, on an 80x25 text screen.

#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/factorial_results.h"
#include "console/console.h"
#include "console/exit_status.h"
#include "console/key_queue.h"
#include "console/run_requests.h"
#include "console/screen.h"
#include "console/supervisor.h"
#include "dialogue/factorial_dialogue.h"
#include "platform/charset.h"
#include "platform/fd_io.h"
#include "platform/standard_streams.h"
#include "platform/stream_messages.h"
#include "platform/terminal.h"
#include "platform/time_of_day.h"

namespace {

int runDialogue(fattoriale::ClosedStreams closed) {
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

// A refused pipe or thread ends the run with a message instead of a crash;
// the terminal, if it was taken, is handed back as the stack unwinds.
int runProgram(fattoriale::ClosedStreams closed) {
  using namespace fattoriale;
  try {
    return runDialogue(closed);
  } catch (const std::system_error& refused) {
    (void)writeAll(2, refusedResourceMessage(refused.code().value()), -1);
    return refusedResourceExitStatus;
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
